#include "editing/ui/editfindg.h"

#include "app/app_context.h"
#include "app/kb_text.h"
#include "app/simple_combo_box.h"
#include "editing/finding_pickers.h"
#include "editing/ui/editing_dialogs.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace velm {

bool leaveFindingPickers(AppContext& context, QWidget* screen) {
    std::optional<MessageAnswer> answer;
    if (const auto question = leavePickersQuestion(context.editing)) {
        answer = showEditMessage(context, screen, *question);
    }
    return answerLeavePickers(context.editing, answer);
}

EditFindg::EditFindg(AppContext& context, QWidget* parent)
    : VelmScreen(context, QStringLiteral("editfindg"), parent) {
    setWindowTitle(displayText(topicPickerCaption(context.editing.pickerSide)));
    setTwipsSize(6600, 5400);
    setupControls();
    for (const auto& topic : pickerTopicLines(context.store.kb(), context.editing.pickerSide)) {
        topics_->addItem(displayText(topic));
    }
}

void EditFindg::setupControls() {
    topics_ = new SimpleComboBox(this);
    topics_->setObjectName(QStringLiteral("listing"));
    setTwipsGeometry(topics_, 240, 240, 3960, 4800);
    connect(topics_, &SimpleComboBox::chosen, this, [this] { chooseTopic(false); });
    topics_->editLine()->installEventFilter(this);
    topics_->list()->installEventFilter(this);

    auto* frame = new QGroupBox(QStringLiteral("Choices"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    setTwipsGeometry(frame, 4440, 240, 1920, 1680);
    select_ = new QRadioButton(QStringLiteral("&Select Topic"), frame);
    select_->setObjectName(QStringLiteral("Option1"));
    select_->setGeometry(10, 28, 108, 24);
    exit_ = new QRadioButton(QStringLiteral("E&xit"), frame);
    exit_->setObjectName(QStringLiteral("Option2"));
    exit_->setGeometry(10, 64, 108, 24);
    select_->installEventFilter(this);
    exit_->installEventFilter(this);
}

void EditFindg::chooseTopic(bool checkEmpty) {
    const QString topic = topics_->text();
    if (checkEmpty && topic.isEmpty()) {
        context().dialogs.message(this, QStringLiteral("Select Topic First"), QString(),
                                  MessageButtons::Ok);
        return;
    }
    context().editing.pickerTopic = kbText(topic);
    done(TopicChosen);
}

void EditFindg::reject() {
    if (leaveFindingPickers(context(), this)) {
        VelmScreen::reject();
    }
}

bool EditFindg::eventFilter(QObject* watched, QEvent* event) {
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    const bool esc = key != nullptr && key->key() == Qt::Key_Escape;
    const bool anyKey = key != nullptr && key->key() != Qt::Key_Tab &&
                        key->key() != Qt::Key_Backtab && key->key() != Qt::Key_F1 &&
                        !key->text().isEmpty();
    if ((watched == topics_->editLine() || watched == topics_->list()) && esc) {
        reject();
        return true;
    }
    if (watched == select_ && (doubleClick || (anyKey && !esc))) {
        select_->setChecked(true);
        chooseTopic(true);
        return true;
    }
    if (watched == exit_ && (doubleClick || anyKey)) {
        exit_->setChecked(true);
        reject();
        return true;
    }
    return VelmScreen::eventFilter(watched, event);
}

} // namespace velm
