#pragma once
// Read-only access to a compiled-help (.chm) file through chmlib. The file is treated as
// outside input: every path is normalised and checked, every object is read with a size
// limit, and the archive's own tables are parsed with bounds checks.

#include "help_markup.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct chmFile;

namespace velm {

class ChmArchive {
  public:
    // Largest single object (page, picture, style sheet) that is read from the file.
    static constexpr qint64 kMaxObjectSize = 16 * 1024 * 1024;
    // Largest help file that is opened at all.
    static constexpr qint64 kMaxFileSize = 512LL * 1024 * 1024;

    // Opens the file. On failure returns nothing and, when `error` is given, puts one
    // sentence that a user can act on into it.
    static std::unique_ptr<ChmArchive> open(const QString& path, QString* error = nullptr);

    ~ChmArchive();
    ChmArchive(const ChmArchive&) = delete;
    ChmArchive& operator=(const ChmArchive&) = delete;

    QString filePath() const { return filePath_; }

    // The ordinary files of the archive ("/welcome.htm", "/images/menu.png", ...),
    // without the archive's internal tables.
    QStringList files() const;
    bool contains(const QString& path) const;

    // The bytes of one file; nothing when the path is unsafe, absent, too large or
    // cannot be read.
    std::optional<QByteArray> read(const QString& path) const;

    // Data of the archive's system table, with fallbacks when a value is absent.
    QString title() const;
    QString defaultPage() const;  // archive path, "/welcome.htm"
    QString contentsFile() const; // archive path of the table of contents, or empty
    QString indexFile() const;    // archive path of the keyword index, or empty

    // The table of contents, in reading order; empty when the file has none.
    std::vector<ContentsEntry> contents() const;

    // The keyword index, in file order; empty when the file has none.
    std::vector<ContentsEntry> index() const;

    // "/a/b.htm" for "a/b.htm", "/a/./b.htm", "a\\b.htm"; empty for anything that
    // leaves the archive's root, holds a NUL or is too long.
    static QString normalisePath(const QString& path);

    struct Closer {
        void operator()(chmFile* file) const;
    };
    // Only open() can make an archive; the key keeps the constructor usable by make_unique.
    class Key {
        friend class ChmArchive;
        Key() = default;
    };
    ChmArchive(Key, QString filePath, std::unique_ptr<chmFile, Closer> file);

  private:
    void readSystemTable();
    QString firstFileWithSuffix(const QString& suffix) const;

    QString filePath_;
    std::unique_ptr<chmFile, Closer> file_;
    QStringList files_;
    QString title_;
    QString defaultPage_;
    QString contentsFile_;
    QString indexFile_;
};

} // namespace velm
