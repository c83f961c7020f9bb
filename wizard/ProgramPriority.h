#pragma once

// The program yields to the user's other work: while the window is open it runs at the lowest
// priority, and the conversion threads it starts inherit that.
namespace programpriority {

void setIdle(bool idle);

// For a process that hosts the window among other work it must keep pace with, such as a test
// program: at the lowest priority a busy machine starves it and its waits run out.
void keepForThisProcess();

}  // namespace programpriority
