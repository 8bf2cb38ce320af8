// What vxr info reports about a file, as named facts in a fixed order, shown
// either as indented "name: value" lines or as JSON. Both forms come from the
// same facts, so they always say the same; JSON keys are the names with
// underscores ("bit_count"), the lines use spaces ("bit count").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Facts {
public:
    Facts& Number(const std::string& key, std::int64_t value);
    Facts& String(const std::string& key, const std::string& value);
    Facts& Bool(const std::string& key, bool value);
    // A fact that has no value for this file (JSON null, "-" in the lines).
    Facts& None(const std::string& key);
    // A list of numbers: a JSON array, "1, 2, 3" in the lines.
    Facts& Numbers(const std::string& key, const std::vector<std::int64_t>& values);
    Facts& Group(const std::string& key, const Facts& group);
    Facts& List(const std::string& key, const std::vector<Facts>& items);
    // Appends the facts of other after these.
    Facts& Merge(const Facts& other);

    // {"key": value, ...} on one line.
    std::string Json() const;
    // One "name: value" line per fact, groups as a "name:" line with their
    // facts indented below, list items one line each as "name: value, ...".
    std::string Lines(int indent) const;

private:
    struct Fact {
        std::string key;
        std::string json;         // scalars: the value as JSON
        std::string text;         // scalars: the value as shown in the lines
        std::vector<Facts> items; // groups (one item) and lists
        bool isList = false;
    };
    Facts& Scalar(const std::string& key, std::string json, std::string text);
    std::string Inline() const;
    std::vector<Fact> facts_;
};

// text as a JSON string: quoted, with quotes, backslashes and control
// characters escaped.
std::string JsonString(const std::string& text);
