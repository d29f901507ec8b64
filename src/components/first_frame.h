#pragma once

#include <functional>

class QWidget;

// Runs `callback` once, from the event loop, after `widget` has been painted for the first
// time: the frame is on screen before the work starts. Nothing runs when the widget goes
// first.
void runAfterFirstFrame(QWidget* widget, std::function<void()> callback);
