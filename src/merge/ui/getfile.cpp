#include "merge/ui/getfile.h"

#include "app/app_context.h"
#include "app/dialogs.h"
#include "app/kb_text.h"
#include "kb/database_loader.h"
#include "merge/merge_messages.h"
#include "merge/ui/merge_screens.h"

#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace velm {

namespace {

QString fromView(std::string_view text) {
    return displayText(std::string(text));
}

// The hourglass while the screen works; restored before any box comes up.
class BusyCursor {
  public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

GetFile::GetFile(AppContext& context, QWidget* parent)
    : VelmScreen(context, QStringLiteral("GetFile"), parent),
      session_(context.store.kb(), context.databaseStatus == LoadStatus::Loaded) {
    setWindowTitle(fromView(kMergeScreenCaption));
    setTwipsSize(7800, 5400);
    setupControls();
    showInstructions();
}

QString GetFile::openFilter() {
    return QStringLiteral("All Text Files (*.txt);;TextFiles (*.txt)");
}

void GetFile::setupControls() {
    openButton_ = new QPushButton(this);
    openButton_->setObjectName(QStringLiteral("cmdOpen"));
    openButton_->setToolTip(QStringLiteral("Open/Add Picture"));
    openButton_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    openButton_->setIconSize(QSize(24, 24));
    setTwipsGeometry(openButton_, 240, 240, 720, 600);
    connect(openButton_, &QPushButton::clicked, this, &GetFile::openSecondDatabase);

    saveButton_ = new QPushButton(QStringLiteral("&Save Merged Database"), this);
    saveButton_->setObjectName(QStringLiteral("Command4"));
    setTwipsGeometry(saveButton_, 1200, 240, 3600, 600);
    connect(saveButton_, &QPushButton::clicked, this, &GetFile::saveMergedDatabase);

    exitButton_ = new QPushButton(QStringLiteral("E&xit"), this);
    exitButton_->setObjectName(QStringLiteral("Command2"));
    setTwipsGeometry(exitButton_, 5040, 240, 2520, 600);
    connect(exitButton_, &QPushButton::clicked, this, &GetFile::reject);

    instructions_ = new QPlainTextEdit(this);
    instructions_->setObjectName(QStringLiteral("Text1"));
    instructions_->setReadOnly(true);
    setTwipsGeometry(instructions_, 240, 1080, 7320, 4080);

    openButton_->setFocus();
}

void GetFile::showInstructions() {
    // The text breaks its lines with CR LF; the control shows a bare line feed.
    QString text = fromView(kMergeInstructionText);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (instructions_->toPlainText() != text) {
        instructions_->setPlainText(text);
    }
}

void GetFile::showEvent(QShowEvent* event) {
    VelmScreen::showEvent(event);
    showInstructions();
}

bool GetFile::showBox(const Message& box) {
    const MessageAnswer answer = context().dialogs.message(
        this, displayText(box.text), displayText(box.title), box.buttons, box.icon);
    return box.buttons == MessageButtons::YesNo && answer == MessageAnswer::Yes;
}

void GetFile::openSecondDatabase() {
    if (const auto refusal = session_.memoryRefusal()) {
        showBox(*refusal);
        return;
    }
    const std::optional<QString> chosen =
        context().dialogs.openFile(this, QString(), openFilter(), QString());
    if (!chosen) {
        return;
    }
    Message loaded;
    {
        const BusyCursor busy;
        loaded = session_.loadChosenFile(QFile::encodeName(*chosen).toStdString(),
                                         context().databaseKey);
    }
    if (!showBox(loaded)) {
        return;
    }
    Message merged;
    {
        const BusyCursor busy;
        merged = session_.mergeLoaded();
    }
    showBox(merged);
}

void GetFile::saveMergedDatabase() {
    std::vector<Message> boxes;
    {
        const BusyCursor busy;
        boxes = session_.saveAndAdopt(context().programDir.path(), context().databaseKey,
                                      context().mergedDatabase, context().store,
                                      context().databaseStatus);
    }
    for (const Message& box : boxes) {
        showBox(box);
    }
}

void openGetFile(AppContext& context, QWidget* parent) {
    GetFile screen(context, parent);
    screen.exec();
}

} // namespace velm
