#pragma once
// The rich-text control of the screens: a QTextEdit that speaks RTF.
//
// Offsets. Every offset of this class is a QTextCursor position, and plainText() holds
// exactly one QChar per position: a paragraph break is a single "\n" (not "\r\n"), as
// is a line break inside a paragraph. A one-based position found by searching
// plainText() (QString::indexOf() + 1) minus 1 is the selection start of the same
// character, and plainText().size() is the position of the end of the content.
//
// Changes. textChanged() is raised once for every change of the content: once per
// user edit, and once per call of the replacing and formatting operations below, so a
// screen can count changes.
//
// Keys. keyDown() is emitted before the control acts on a key; a slot that accepts
// the event (event->accept()) keeps the control from acting on it. Enter and Esc thus
// reach the screen first. Esc is never used by the control itself. Ctrl+V pastes,
// taking RTF from the clipboard when it offers some.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QTextEdit>

class QKeyEvent;
class QMimeData;
class QMouseEvent;

namespace velm {

class RichTextBox : public QTextEdit {
    Q_OBJECT

  public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // The whole content as RTF.
    QByteArray rtf() const;
    void replaceRtf(QByteArrayView rtf);

    // The plain-text view (see above). Replacing sets unformatted text; CR LF and lone
    // CR in `text` become paragraph breaks.
    QString plainText() const;
    void replacePlainText(const QString& text);

    // Zero-based offsets into the plain-text view, clamped to the content.
    int selectionStart() const;
    int selectionLength() const;
    void select(int start, int length);
    void setSelectionStart(int start);   // moves the caret; nothing selected
    void setSelectionLength(int length); // from the selection start

    // The selection as RTF. Replacing with nothing selected inserts at the caret and
    // leaves the caret behind the insertion, so successive pieces concatenate.
    QByteArray selectedRtf() const;
    void replaceSelectedRtf(QByteArrayView rtf);

    // Attributes of the selection (of the caret when nothing is selected). An
    // attribute that is mixed within the selection reads as off, "" or 0.
    bool selectionBold() const;
    bool selectionItalic() const;
    bool selectionUnderline() const;
    bool selectionStrikeOut() const;
    QString selectionFontName() const;
    double selectionFontSize() const; // points

    void setSelectionBold(bool on);
    void setSelectionItalic(bool on);
    void setSelectionUnderline(bool on);
    void setSelectionStrikeOut(bool on);
    void setSelectionFontName(const QString& family);
    void setSelectionFontSize(double points);

    // Inner margins of the text, in pixels; kept when the content is replaced.
    void setInnerMargins(int left, int right);
    int leftInnerMargin() const;
    int rightInnerMargin() const;

    // Tab stops in dialog-template units (a quarter of the average character width of
    // the control's font); tabs beyond the last stop advance by the last stop's width.
    void setTabStopsInDialogUnits(const QList<int>& stops);
    double dialogUnitsToPixels(int units) const;

  signals:
    void keyDown(QKeyEvent* event);
    void clicked();
    void doubleClicked();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

  private:
    class ChangeScope;
    friend class ChangeScope;

    void clearContent();
    void mergeSelectionFormat(const QTextCharFormat& format);

    int m_programmaticDepth = 0;
    bool m_changedWhileProgrammatic = false;
};

} // namespace velm
