// An INI file read and written one key at a time, with the semantics of the
// classic private-profile functions: sections and keys match without regard to
// ASCII case, a missing key reads as the caller's default, values are trimmed
// and GBK-encoded, lines end in CR LF, and writing a key keeps every other line.
#pragma once

#include <QString>

namespace quorvane::core::config {

class IniFile {
  public:
    explicit IniFile(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }
    bool exists() const;

    QString read(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Writes one key, creating the file and the section when needed. Returns
    // false when the file cannot be written.
    bool write(const QString& section, const QString& key, const QString& value) const;

  private:
    QString path_;
};

}  // namespace quorvane::core::config
