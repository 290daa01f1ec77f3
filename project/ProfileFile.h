#pragma once
// Profile-format text files: "[Section]" lines followed by "Key=Value" lines. Sections and
// keys are found without regard to case; writing keeps every line it does not change.

#include <optional>
#include <string>
#include <vector>

class ProfileFile {
public:
    // A missing or unreadable file gives an empty profile; so does a path that is not a regular
    // file, which is also told in error. Lines end with LF, CR LF or CR; overlong lines are cut.
    static ProfileFile Load(const std::string& path, std::string* error = nullptr);

    std::optional<std::string> Get(const std::string& section, const std::string& key) const;
    std::string GetString(const std::string& section, const std::string& key, const std::string& fallback) const;
    // Profile integer rules: an optional sign and the leading digits; no digits read as 0.
    int GetInt(const std::string& section, const std::string& key, int fallback) const;

    // Sets a key, adding its section and key at the end when they are new.
    void Set(const std::string& section, const std::string& key, const std::string& value);
    void SetInt(const std::string& section, const std::string& key, int value);

    std::string Text() const;
    // Replaces the file atomically; false when it could not be written.
    bool Save(const std::string& path, std::string* error = nullptr) const;

    // The leading integer of a text by the profile rules.
    static int ParseInt(const std::string& text);

private:
    struct Line {
        std::string raw;   // the line as read, kept for lines this profile never changed
        std::string key;   // empty for lines that are not key=value
        std::string value;
    };
    struct Section {
        std::string name; // empty for lines before the first section
        std::vector<Line> lines;
    };
    std::vector<Section> sections_;

    const Section* FindSection(const std::string& name) const;
};
