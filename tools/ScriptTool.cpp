// Assembles an event-script source into the game's stored script file:
//
//   pelto_script SOURCE OUTPUT
//
// SOURCE is UTF-8 text in the assembler's format (tools/encoders/ScriptAssembler.h); OUTPUT is
// written only when nothing is refused. Refusals and warnings go to standard error, each with
// its source line; the exit status is 1 when anything was refused.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "encoders/ScriptAssembler.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pelto_script SOURCE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "pelto_script: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const encoders::ScriptAssembly script = encoders::AssembleScript(source);
  for (const std::string& w : script.warnings)
    std::fprintf(stderr, "%s: warning: %s\n", argv[1], w.c_str());
  for (const std::string& e : script.errors) std::fprintf(stderr, "%s: %s\n", argv[1], e.c_str());
  if (!script.ok()) return 1;
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(script.coded.data()),
            static_cast<std::streamsize>(script.coded.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "pelto_script: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
