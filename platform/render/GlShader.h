#pragma once
// Compiling and linking GLSL programs. Needs a current GL context.

#include <string>

namespace wp {

// Returns the program id, or 0 with `error` holding the compiler's log.
unsigned CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace wp
