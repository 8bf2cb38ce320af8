/*
 * Collects the facts of vxr info as an ordered list of entries and renders them in three ways.
 * Json nests groups and lists recursively. Lines writes indented name: value lines with each group
 * below its heading, and Inline puts one list item on a single line. A scalar keeps both its JSON
 * and its text form, made once when it is added.
 */
#include "cli/Facts.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Spoken(std::string key)
{
    // Only underscores change: "bit_count" becomes "bit count".
    std::replace(key.begin(), key.end(), '_', ' ');
    return key;
}

} // namespace

std::string JsonString(const std::string& text)
{
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

Facts& Facts::Scalar(const std::string& key, std::string json, std::string text)
{
    facts_.push_back(Fact{key, std::move(json), std::move(text), {}, false});
    return *this;
}

Facts& Facts::Number(const std::string& key, std::int64_t value)
{
    return Scalar(key, std::to_string(value), std::to_string(value));
}

Facts& Facts::String(const std::string& key, const std::string& value)
{
    return Scalar(key, JsonString(value), value);
}

Facts& Facts::Bool(const std::string& key, bool value)
{
    return Scalar(key, value ? "true" : "false", value ? "yes" : "no");
}

Facts& Facts::None(const std::string& key)
{
    return Scalar(key, "null", "-");
}

Facts& Facts::Numbers(const std::string& key, const std::vector<std::int64_t>& values)
{
    std::string json;
    std::string text;
    for (const std::int64_t value : values) {
        // Both forms use the same ", " separator. An empty vector gives [] in JSON and an empty
        // value in the lines.
        json += (json.empty() ? "" : ", ") + std::to_string(value);
        text += (text.empty() ? "" : ", ") + std::to_string(value);
    }
    return Scalar(key, "[" + json + "]", text);
}

Facts& Facts::Group(const std::string& key, const Facts& group)
{
    // A group is stored as one item with isList false, which is how Json and Lines tell it from a
    // one-item list.
    facts_.push_back(Fact{key, {}, {}, {group}, false});
    return *this;
}

Facts& Facts::List(const std::string& key, const std::vector<Facts>& items)
{
    facts_.push_back(Fact{key, {}, {}, items, true});
    return *this;
}

Facts& Facts::Merge(const Facts& other)
{
    facts_.insert(facts_.end(), other.facts_.begin(), other.facts_.end());
    return *this;
}

std::string Facts::Json() const
{
    std::string json = "{";
    for (std::size_t i = 0; i < facts_.size(); ++i) {
        const Fact& fact = facts_[i];
        json += (i == 0 ? "" : ", ") + JsonString(fact.key) + ": ";
        if (fact.isList) {
            json += "[";
            for (std::size_t k = 0; k < fact.items.size(); ++k)
                json += (k == 0 ? "" : ", ") + fact.items[k].Json();
            json += "]";
        } else {
            // A group renders as its single item's object, and a scalar as its stored JSON.
            json += fact.items.empty() ? fact.json : fact.items.front().Json();
        }
    }
    return json + "}";
}

std::string Facts::Inline() const
{
    std::string line;
    for (const Fact& fact : facts_)
        line += (line.empty() ? "" : ", ") + Spoken(fact.key) + ": " + fact.text;
    return line;
}

std::string Facts::Lines(int indent) const
{
    const std::string margin(std::size_t(indent), ' ');
    std::string lines;
    for (const Fact& fact : facts_) {
        // A scalar is a fact with no items that is not a list. An empty List still takes the
        // heading branch below and prints "name:" with nothing under it.
        if (fact.items.empty() && !fact.isList) {
            lines += margin + Spoken(fact.key) + ": " + fact.text + "\n";
            continue;
        }
        lines += margin + Spoken(fact.key) + ":\n";
        for (const Facts& item : fact.items)
            lines += fact.isList ? margin + "  " + item.Inline() + "\n" : item.Lines(indent + 2);
    }
    return lines;
}
