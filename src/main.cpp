/*
 * Hands the command line to runHalcyn and returns its result as the process's exit code.
 */
#include "app/start_up.h"

int main(int argc, char** argv) {
    return runHalcyn(argc, argv);
}
