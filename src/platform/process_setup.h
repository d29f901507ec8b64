#pragma once

// Process-wide settings that must be made before any thread starts; main()
// and the test and benchmark mains call this first.
void prepareProcess();
