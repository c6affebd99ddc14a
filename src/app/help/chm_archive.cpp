#include "chm_archive.h"

#include <chm_lib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <utility>

namespace velm {

namespace {

constexpr int kMaxListedFiles = 20000;
constexpr qint64 kMaxSystemTableSize = 64 * 1024;

struct ListContext {
    QStringList* files = nullptr;
};

int collectFile(chmFile*, chmUnitInfo* unit, void* context) {
    auto* list = static_cast<ListContext*>(context)->files;
    if (list->size() >= kMaxListedFiles)
        return CHM_ENUMERATOR_SUCCESS;
    const auto length = qstrnlen(unit->path, CHM_MAX_PATHLEN);
    const QString path = QString::fromUtf8(unit->path, static_cast<qsizetype>(length));
    // Ordinary files only: the archive's own tables start with "#" or "$" after the slash.
    if (path.size() > 1 && path.startsWith(u'/') && path.at(1) != u'#' && path.at(1) != u'$' &&
        !path.endsWith(u'/'))
        list->append(path);
    return CHM_ENUMERATOR_CONTINUE;
}

bool hasArchiveSignature(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(4) == "ITSF";
}

// The strings of the system table carry a terminating NUL inside their stated length.
QString systemString(const QByteArray& data) {
    const auto end = data.indexOf('\0');
    return QString::fromUtf8(end >= 0 ? data.left(end) : data).trimmed();
}

} // namespace

void ChmArchive::Closer::operator()(chmFile* file) const {
    if (file)
        chm_close(file);
}

std::unique_ptr<ChmArchive> ChmArchive::open(const QString& path, QString* error) {
    auto fail = [&](const QString& sentence) {
        if (error)
            *error = sentence;
        return std::unique_ptr<ChmArchive>();
    };
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return fail(QStringLiteral("The help file \"%1\" was not found.").arg(shown));
    if (!info.isFile())
        return fail(
            QStringLiteral("\"%1\" is not a file, so the help cannot be shown.").arg(shown));
    if (!info.isReadable())
        return fail(QStringLiteral("The help file \"%1\" cannot be read.").arg(shown));
    if (info.size() > kMaxFileSize)
        return fail(
            QStringLiteral("The help file \"%1\" is too large to be a help file.").arg(shown));
    if (!hasArchiveSignature(path))
        return fail(
            QStringLiteral("The help file \"%1\" is damaged or is not a compiled help file.")
                .arg(shown));

    std::unique_ptr<chmFile, Closer> file(chm_open(QFile::encodeName(path).constData()));
    if (!file)
        return fail(
            QStringLiteral("The help file \"%1\" is damaged or is not a compiled help file.")
                .arg(shown));

    auto archive = std::make_unique<ChmArchive>(Key{}, info.absoluteFilePath(), std::move(file));
    ListContext context{&archive->files_};
    chm_enumerate(archive->file_.get(), CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, collectFile,
                  &context);
    archive->readSystemTable();
    if (archive->defaultPage_.isEmpty())
        return fail(QStringLiteral("The help file \"%1\" holds no pages.").arg(shown));
    return archive;
}

ChmArchive::ChmArchive(Key, QString filePath, std::unique_ptr<chmFile, Closer> file)
    : filePath_(std::move(filePath)), file_(std::move(file)) {}

ChmArchive::~ChmArchive() = default;

QStringList ChmArchive::files() const {
    return files_;
}

bool ChmArchive::contains(const QString& path) const {
    const QString normal = normalisePath(path);
    if (normal.isEmpty())
        return false;
    const QByteArray name = normal.toUtf8();
    chmUnitInfo unit{};
    return chm_resolve_object(file_.get(), name.constData(), &unit) == CHM_RESOLVE_SUCCESS;
}

QString ChmArchive::normalisePath(const QString& path) {
    if (path.isEmpty() || path.contains(QChar(0)))
        return {};
    QString cleaned = path;
    cleaned.replace(u'\\', u'/');
    if (!cleaned.startsWith(u'/'))
        cleaned.prepend(u'/');
    cleaned = QDir::cleanPath(cleaned);
    if (cleaned == u"/" || cleaned.startsWith(u"/..") || cleaned.startsWith(u"//"))
        return {};
    if (cleaned.toUtf8().size() > CHM_MAX_PATHLEN)
        return {};
    return cleaned;
}

std::optional<QByteArray> ChmArchive::read(const QString& path) const {
    const QString normal = normalisePath(path);
    if (normal.isEmpty())
        return std::nullopt;
    const QByteArray name = normal.toUtf8();
    chmUnitInfo unit{};
    if (chm_resolve_object(file_.get(), name.constData(), &unit) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    if (unit.length > static_cast<LONGUINT64>(kMaxObjectSize))
        return std::nullopt;
    QByteArray data(static_cast<qsizetype>(unit.length), Qt::Uninitialized);
    if (unit.length == 0)
        return data;
    const LONGINT64 got =
        chm_retrieve_object(file_.get(), &unit, reinterpret_cast<unsigned char*>(data.data()), 0,
                            static_cast<LONGINT64>(unit.length));
    if (got != static_cast<LONGINT64>(unit.length))
        return std::nullopt;
    return data;
}

void ChmArchive::readSystemTable() {
    // Records of the system table: a 32-bit version, then (16-bit code, 16-bit length,
    // data) records, all little-endian.
    chmUnitInfo unit{};
    if (chm_resolve_object(file_.get(), "/#SYSTEM", &unit) == CHM_RESOLVE_SUCCESS &&
        unit.length >= 4 && unit.length <= static_cast<LONGUINT64>(kMaxSystemTableSize)) {
        QByteArray table(static_cast<qsizetype>(unit.length), Qt::Uninitialized);
        const LONGINT64 got =
            chm_retrieve_object(file_.get(), &unit, reinterpret_cast<unsigned char*>(table.data()),
                                0, static_cast<LONGINT64>(unit.length));
        if (got == static_cast<LONGINT64>(unit.length)) {
            const auto* bytes = reinterpret_cast<const uchar*>(table.constData());
            qsizetype at = 4;
            while (at + 4 <= table.size()) {
                const quint16 code = qFromLittleEndian<quint16>(bytes + at);
                const quint16 length = qFromLittleEndian<quint16>(bytes + at + 2);
                at += 4;
                if (length > table.size() - at)
                    break;
                const QByteArray value = table.mid(at, length);
                at += length;
                switch (code) {
                case 0:
                    contentsFile_ = normalisePath(systemString(value));
                    break;
                case 1:
                    indexFile_ = normalisePath(systemString(value));
                    break;
                case 2:
                    defaultPage_ = normalisePath(systemString(value).section(u'#', 0, 0));
                    break;
                case 3:
                    title_ = systemString(value);
                    break;
                default:
                    break;
                }
            }
        }
    }
    if (!contentsFile_.isEmpty() && !contains(contentsFile_))
        contentsFile_.clear();
    if (contentsFile_.isEmpty())
        contentsFile_ = firstFileWithSuffix(QStringLiteral(".hhc"));
    if (!indexFile_.isEmpty() && !contains(indexFile_))
        indexFile_.clear();
    if (indexFile_.isEmpty())
        indexFile_ = firstFileWithSuffix(QStringLiteral(".hhk"));

    if (!defaultPage_.isEmpty() && !contains(defaultPage_))
        defaultPage_.clear();
    if (defaultPage_.isEmpty()) {
        for (const auto& entry : contents()) {
            const QString page = normalisePath(entry.local.section(u'#', 0, 0));
            if (!page.isEmpty() && contains(page)) {
                defaultPage_ = page;
                break;
            }
        }
    }
    if (defaultPage_.isEmpty())
        defaultPage_ = firstFileWithSuffix(QStringLiteral(".htm"));
    if (defaultPage_.isEmpty())
        defaultPage_ = firstFileWithSuffix(QStringLiteral(".html"));
}

QString ChmArchive::firstFileWithSuffix(const QString& suffix) const {
    for (const auto& file : files_) {
        if (file.endsWith(suffix, Qt::CaseInsensitive))
            return file;
    }
    return {};
}

QString ChmArchive::title() const {
    return title_;
}
QString ChmArchive::defaultPage() const {
    return defaultPage_;
}
QString ChmArchive::contentsFile() const {
    return contentsFile_;
}
QString ChmArchive::indexFile() const {
    return indexFile_;
}

namespace {

std::vector<ContentsEntry> readSitemap(const ChmArchive& archive, const QString& path) {
    if (path.isEmpty())
        return {};
    const auto data = archive.read(path);
    if (!data)
        return {};
    return parseSitemap(*data);
}

} // namespace

std::vector<ContentsEntry> ChmArchive::contents() const {
    return readSitemap(*this, contentsFile_);
}

std::vector<ContentsEntry> ChmArchive::index() const {
    return readSitemap(*this, indexFile_);
}

} // namespace velm
