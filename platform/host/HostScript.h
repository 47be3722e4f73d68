#pragma once
// A scripted host from a file (`wildpaw --host script:FILE`): what a tester
// or a bug report says the host did, without the host.
//
//   {"answers": {"SetEmail": "support", "SetMoreGame": "1", "SetPolicy": "1", "SetZhuxiao": ""},
//    "messages": [{"at": 12.5, "object": "AD", "method": "CallBack", "value": ""}],
//    "missing": ["ShowVideoAD"]}
//
// "answers": a registration (object name, answer method, test value) named
// here is answered with the value, "" included, on the object and method it
// names, at the next frame start. "messages": sent of the host's own accord
// at the first frame start at or after `at` seconds of game time ("value"
// may be left out: ""). "missing": methods the host does not have. Every
// other call is taken and never answered. Each call the host receives is a
// debug line with the game time (--log shows them).
//
// The file follows the content files' rules (a regular file of at most 1 MB);
// every problem is one line naming the file and the JSON pointer.

#include <string>

#include "platform/host/ScriptedHost.h"

namespace wp {

inline constexpr size_t kMaxHostScriptBytes = size_t(1) << 20;
inline constexpr size_t kMaxHostScriptText = 4096;  // characters of one name or value

// Reads `path` into `host`'s rules; false with `error` and `host` untouched.
bool LoadHostScript(const std::string& path, ScriptedHost& host, std::string& error);

}  // namespace wp
