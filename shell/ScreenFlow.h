#pragma once
// The program's whole screen flow in one table: shell/ScreenFlow.cpp.
namespace shell {

// Fills the screen table of ui/Flow.h. Safe to call more than once.
void RegisterScreens();

}  // namespace shell
