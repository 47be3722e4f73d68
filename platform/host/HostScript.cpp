/*
 * Reads a JSON script and turns it into rules and timed messages on a ScriptedHost. Loading has
 * two phases: the whole document is first checked and copied into local lists, stopping at the
 * first problem, and the lists are applied to the host after the last check. A refusal halfway
 * through therefore leaves the host as it was. Reader carries the file name and the caller's error
 * slot through the checks, so a failed check can set the message and return false in one
 * expression.
 */
#include "platform/host/HostScript.h"

#include <cmath>
#include <vector>

#include "platform/core/Json.h"

namespace wp {
namespace {

struct Reader {
    const std::string& file;
    std::string& error;

    bool Fail(const std::string& pointer, const std::string& what) {
        error = json::Message(file, pointer, what);
        return false;
    }
    bool Text(const json::Value& v, const std::string& pointer, std::string& out) {
        // An empty problem means the value was read. The limit counts bytes, so 4096 pass and 4097
        // are refused, and text outside ASCII reaches it with fewer characters.
        std::string problem = json::ReadString(v, out);
        if (problem.empty() && out.size() > kMaxHostScriptText)
            problem = "expected at most " + std::to_string(kMaxHostScriptText) + " bytes, got " +
                      std::to_string(out.size());
        return problem.empty() || Fail(pointer, problem);
    }
};

struct Timed {
    HostMessage message;
    double at = 0;
};

}  // namespace

bool LoadHostScript(const std::string& path, ScriptedHost& host, std::string& error) {
    json::Value doc;
    if (!json::Load(path, doc, error, {}, kMaxHostScriptBytes)) return false;
    Reader r{path, error};
    if (!doc.is_object()) return r.Fail("", "expected an object, got " + json::Describe(doc));
    // Unknown members are refused, so a misspelt "answer" is reported instead of leaving the
    // script silently without its answers.
    for (auto& [key, unused] : doc.items())
        if (key != "answers" && key != "messages" && key != "missing")
            return r.Fail(json::PointerToken(key), "unknown member (answers, messages or missing)");

    std::vector<std::pair<std::string, std::string>> answers;
    if (doc.contains("answers")) {
        const json::Value& a = doc["answers"];
        if (!a.is_object()) return r.Fail("/answers", "expected an object of method names, got " + json::Describe(a));
        for (auto& [method, value] : a.items()) {
            std::string text;
            if (!r.Text(value, "/answers" + json::PointerToken(method), text)) return false;
            answers.emplace_back(method, text);
        }
    }
    std::vector<Timed> messages;
    if (doc.contains("messages")) {
        const json::Value& list = doc["messages"];
        if (!list.is_array()) return r.Fail("/messages", "expected a list, got " + json::Describe(list));
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = "/messages/" + std::to_string(i);
            const json::Value& m = list[i];
            if (!m.is_object() || !m.contains("at") || !m.contains("object") || !m.contains("method"))
                return r.Fail(at, "expected {\"at\": seconds, \"object\": name, \"method\": name, \"value\": text}");
            Timed t;
            // Both ends are allowed. The range is tested as a negated "inside", because a NaN
            // fails both comparisons and is refused this way.
            if (!m["at"].is_number() || !(m["at"].get<double>() >= 0 && m["at"].get<double>() <= 1e7))
                return r.Fail(at + "/at", "expected seconds of game time from 0 to 10000000, got " +
                                              json::Describe(m["at"]));
            t.at = m["at"].get<double>();
            if (!r.Text(m["object"], at + "/object", t.message.object) ||
                !r.Text(m["method"], at + "/method", t.message.method))
                return false;
            if (m.contains("value") && !r.Text(m["value"], at + "/value", t.message.value)) return false;
            messages.push_back(std::move(t));
        }
    }
    std::vector<std::string> missing;
    if (doc.contains("missing")) {
        const json::Value& list = doc["missing"];
        if (!list.is_array()) return r.Fail("/missing", "expected a list of method names, got " + json::Describe(list));
        for (size_t i = 0; i < list.size(); ++i) {
            std::string method;
            if (!r.Text(list[i], "/missing/" + std::to_string(i), method)) return false;
            missing.push_back(std::move(method));
        }
    }
    // Rules are added behind those the host already has. For a method in both lists the answer
    // rule comes first: its reply is queued and the call is still reported as missing.
    for (auto& [method, value] : answers) host.Answer(method, value);
    // File order is kept, so two messages falling due at the same frame start go out in the order
    // they were written.
    for (Timed& t : messages) host.SendAt(std::move(t.message), t.at);
    for (std::string& method : missing) host.Missing(std::move(method));
    return true;
}

}  // namespace wp
