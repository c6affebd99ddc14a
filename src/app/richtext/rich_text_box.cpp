#include "app/richtext/rich_text_box.h"

#include "richtext/char_attributes.h"
#include "richtext/plain_text_view.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextOption>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace velm {
namespace {

const QStringList kRtfMimeTypes = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                   QStringLiteral("text/richtext")};

std::optional<QString> rtfMimeType(const QMimeData* source) {
    for (const QString& type : kRtfMimeTypes) {
        if (source->hasFormat(type)) {
            return type;
        }
    }
    return std::nullopt;
}

// The attributes of every piece of text in [from, to).
std::vector<CharAttributes> attributesInRange(const QTextDocument& document, int from, int to) {
    std::vector<CharAttributes> result;
    const QFont defaultFont = document.defaultFont();
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() < to && fragment.position() + fragment.length() > from) {
                result.push_back(charAttributes(fragment.charFormat(), defaultFont));
            }
        }
    }
    return result;
}

// The common value of `member` over the selection, or `mixed` when it differs.
template <typename T>
T commonValue(const std::vector<CharAttributes>& attributes, T CharAttributes::*member, T mixed) {
    if (attributes.empty()) {
        return mixed;
    }
    const T first = attributes.front().*member;
    for (const CharAttributes& a : attributes) {
        if (!(a.*member == first)) {
            return mixed;
        }
    }
    return first;
}

} // namespace

// Makes one programmatic operation one change: QTextEdit's own signals are held while
// it runs, and textChanged() is raised once at the end if the content changed.
class RichTextBox::ChangeScope {
  public:
    explicit ChangeScope(RichTextBox& box, bool notify = true) : m_box(box), m_notify(notify) {
        if (m_box.m_programmaticDepth++ == 0) {
            m_box.m_changedWhileProgrammatic = false;
            m_wasBlocked = m_box.blockSignals(true);
        }
    }
    ~ChangeScope() {
        if (--m_box.m_programmaticDepth == 0) {
            m_box.blockSignals(m_wasBlocked);
            if (m_notify && m_box.m_changedWhileProgrammatic && !m_wasBlocked) {
                emit m_box.textChanged();
                emit m_box.cursorPositionChanged();
                emit m_box.selectionChanged();
            }
        }
    }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

  private:
    RichTextBox& m_box;
    bool m_notify;
    bool m_wasBlocked = false;
};

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (m_programmaticDepth > 0) {
            m_changedWhileProgrammatic = true;
        }
    });
}

QByteArray RichTextBox::rtf() const {
    return writeRtf(*document());
}

void RichTextBox::replaceRtf(QByteArrayView rtf) {
    ChangeScope scope(*this);
    loadRtf(*document(), rtf);
    document()->clearUndoRedoStacks();
    setSelectionStart(0);
}

QString RichTextBox::plainText() const {
    return plainTextView(*document());
}

void RichTextBox::replacePlainText(const QString& text) {
    ChangeScope scope(*this);
    clearContent();
    QTextCursor cursor(document());
    cursor.insertText(normalisedLineBreaks(text), QTextCharFormat());
    document()->clearUndoRedoStacks();
    setSelectionStart(0);
}

void RichTextBox::clearContent() {
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
    cursor.endEditBlock();
}

int RichTextBox::selectionStart() const {
    return textCursor().selectionStart();
}

int RichTextBox::selectionLength() const {
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void RichTextBox::select(int start, int length) {
    const int end = std::max(0, document()->characterCount() - 1);
    start = std::clamp(start, 0, end);
    const int stop = start + std::clamp(length, 0, end - start);
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(stop, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void RichTextBox::setSelectionStart(int start) {
    select(start, 0);
}

void RichTextBox::setSelectionLength(int length) {
    select(selectionStart(), length);
}

QByteArray RichTextBox::selectedRtf() const {
    const QTextCursor cursor = textCursor();
    return writeRtf(*document(), cursor.selectionStart(), cursor.selectionEnd());
}

void RichTextBox::replaceSelectedRtf(QByteArrayView rtf) {
    ChangeScope scope(*this);
    QTextCursor cursor = textCursor();
    insertRtf(cursor, rtf);
    setTextCursor(cursor);
}

namespace {
std::vector<CharAttributes> selectionAttributes(const QTextEdit& edit) {
    const QTextCursor cursor = edit.textCursor();
    if (cursor.hasSelection()) {
        auto attributes =
            attributesInRange(*edit.document(), cursor.selectionStart(), cursor.selectionEnd());
        if (!attributes.empty()) {
            return attributes;
        }
    }
    return {charAttributes(cursor.charFormat(), edit.document()->defaultFont())};
}
} // namespace

bool RichTextBox::selectionBold() const {
    return commonValue(selectionAttributes(*this), &CharAttributes::bold, false);
}

bool RichTextBox::selectionItalic() const {
    return commonValue(selectionAttributes(*this), &CharAttributes::italic, false);
}

bool RichTextBox::selectionUnderline() const {
    return commonValue(selectionAttributes(*this), &CharAttributes::underline, false);
}

bool RichTextBox::selectionStrikeOut() const {
    return commonValue(selectionAttributes(*this), &CharAttributes::strikeOut, false);
}

QString RichTextBox::selectionFontName() const {
    return commonValue(selectionAttributes(*this), &CharAttributes::family, QString());
}

double RichTextBox::selectionFontSize() const {
    return commonValue(selectionAttributes(*this), &CharAttributes::pointSize, 0.0);
}

void RichTextBox::mergeSelectionFormat(const QTextCharFormat& format) {
    ChangeScope scope(*this);
    mergeCurrentCharFormat(format);
}

void RichTextBox::setSelectionBold(bool on) {
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeSelectionFormat(format);
}

void RichTextBox::setSelectionItalic(bool on) {
    QTextCharFormat format;
    format.setFontItalic(on);
    mergeSelectionFormat(format);
}

void RichTextBox::setSelectionUnderline(bool on) {
    QTextCharFormat format;
    format.setFontUnderline(on);
    mergeSelectionFormat(format);
}

void RichTextBox::setSelectionStrikeOut(bool on) {
    QTextCharFormat format;
    format.setFontStrikeOut(on);
    mergeSelectionFormat(format);
}

void RichTextBox::setSelectionFontName(const QString& family) {
    if (family.isEmpty()) {
        return;
    }
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family});
    mergeSelectionFormat(format);
}

void RichTextBox::setSelectionFontSize(double points) {
    if (!(points > 0)) {
        return;
    }
    QTextCharFormat format;
    format.setFontPointSize(points);
    mergeSelectionFormat(format);
}

void RichTextBox::setInnerMargins(int left, int right) {
    // A layout setting, not a change of the content: no change notification.
    ChangeScope scope(*this, false);
    QTextFrame* root = document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    format.setLeftMargin(left);
    format.setRightMargin(right);
    root->setFrameFormat(format);
}

int RichTextBox::leftInnerMargin() const {
    return qRound(document()->rootFrame()->frameFormat().leftMargin());
}

int RichTextBox::rightInnerMargin() const {
    return qRound(document()->rootFrame()->frameFormat().rightMargin());
}

double RichTextBox::dialogUnitsToPixels(int units) const {
    // Windows derives dialog units from the average width of the 52 Latin letters.
    const QFontMetricsF metrics(font());
    const double averageWidth = metrics.horizontalAdvance(QStringLiteral(
                                    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                                52.0;
    return units * averageWidth / 4.0;
}

void RichTextBox::setTabStopsInDialogUnits(const QList<int>& stops) {
    ChangeScope scope(*this, false);
    QTextOption option = document()->defaultTextOption();
    QList<QTextOption::Tab> tabs;
    for (const int stop : stops) {
        tabs.append(QTextOption::Tab(dialogUnitsToPixels(stop), QTextOption::LeftTab));
    }
    option.setTabs(tabs);
    if (!stops.isEmpty() && stops.last() > 0) {
        option.setTabStopDistance(dialogUnitsToPixels(stops.last()));
    }
    document()->setDefaultTextOption(option);
}

void RichTextBox::keyPressEvent(QKeyEvent* event) {
    event->ignore();
    emit keyDown(event);
    if (event->isAccepted()) {
        return; // the screen has dealt with the key
    }
    QTextEdit::keyPressEvent(event);
}

void RichTextBox::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit clicked();
    }
}

void RichTextBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QTextEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

bool RichTextBox::canInsertFromMimeData(const QMimeData* source) const {
    return rtfMimeType(source).has_value() || QTextEdit::canInsertFromMimeData(source);
}

void RichTextBox::insertFromMimeData(const QMimeData* source) {
    QByteArray rtf;
    if (const auto type = rtfMimeType(source)) {
        rtf = source->data(*type);
    } else if (source->hasHtml()) {
        // HTML goes through our own RTF so that the document only ever holds what RTF
        // carries here: no tables, frames or images.
        QTextDocument pasted;
        pasted.setHtml(source->html());
        rtf = writeRtf(pasted);
    }
    ChangeScope scope(*this);
    QTextCursor cursor = textCursor();
    if (!rtf.isEmpty()) {
        insertRtf(cursor, rtf);
    } else if (source->hasText()) {
        cursor.insertText(normalisedLineBreaks(source->text()));
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData* RichTextBox::createMimeDataFromSelection() const {
    auto data = std::make_unique<QMimeData>();
    const QTextCursor cursor = textCursor();
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    data->setText(text);
    data->setHtml(cursor.selection().toHtml());
    data->setData(QStringLiteral("text/rtf"), selectedRtf());
    return data.release(); // the clipboard or the drag takes ownership
}

} // namespace velm
