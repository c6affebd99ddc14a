/*
 * Tests the main menu form against ScriptedDialogs, which records messages, beeps and queued
 * answers in place of real boxes. init gives each test a fresh temporary program directory,
 * dialogs, AppContext and MainForm, and cleanup destroys them in reverse order. The tests check
 * placement in twips, captions, fonts and colours, and the menu bar. They check the option
 * buttons: they refuse before ResetDiagnosis and open their screens after it, which a ModalWatcher
 * sees. They also cover the ways out while changes are unsaved, the help and about messages, the
 * tiled background and the re-centring on resize.
 */
#include "app/app_context.h"
#include "app/app_reset.h"
#include "app/twips.h"
#include "kb/about_text.h"
#include "kb/database_loader.h"
#include "kb/keys.h"
#include "kb/knowledge_base_store.h"
#include "kb/text_encoding.h"
#include "modal_watcher.h"
#include "program/main_form.h"
#include "program/tile_background.h"
#include "qtest_group.h"
#include "scripted_dialogs.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>

using namespace velm;

// The fixtures sit behind unique_ptr so that init and cleanup can rebuild them for each test
// function.
class MainFormTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void captionSizeFontAndColours();
    void controlsArePlacedInTwips_data();
    void controlsArePlacedInTwips();
    void controlsHaveTheirCaptionsFontsAndColours_data();
    void controlsHaveTheirCaptionsFontsAndColours();
    void menuBarNamesTextsAndShortcuts();

    void choicesBeforeTheResetBeepAndWarn_data();
    void choicesBeforeTheResetBeepAndWarn();
    void choicesOpenTheirScreens_data();
    void choicesOpenTheirScreens();
    void singleClickAndNonCharacterKeysOnlySelect();
    void syndromesListHidesTheMainMenuUntilItCloses();
    void mergeMenuOpensGetFile();

    void aboutBoxShowsTheDecipheredText();
    void exitButtonAndMenuEndTheProgram();
    void everyWayOutAsksWhileChangesAreUnsaved();
    void helpMenuAndF1ReportAMissingHelpFile();

    void tilesCoverTheBackgroundOnce();
    void resizeReCentresAboveTheMiddleOfTheDisplay();

  private:
    // A missing name stops the run with qFatal, since every caller uses the widget at once and
    // this helper cannot return a QVERIFY failure.
    QWidget* control(const char* name) const {
        auto* widget = form_->findChild<QWidget*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no control named %s", name);
        }
        return widget;
    }
    // The lambda reads context_ through this when a screen opens, so each opened record holds the
    // topicSide of that moment. Tests keep the watcher in a local, so it is gone before cleanup
    // resets context_.
    std::unique_ptr<ModalWatcher> watchModals() {
        return std::make_unique<ModalWatcher>(
            form_.get(), [this] { return static_cast<int>(context_->diagnosis.topicSide); });
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<AppContext> context_;
    std::unique_ptr<MainForm> form_;
};

// The order matters: context takes the dialogs and the directory path, and the form takes the
// context.
void MainFormTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    context_ = std::make_unique<AppContext>(*dialogs_, ProgramDir(dir_->path().toStdString()));
    form_ = std::make_unique<MainForm>(*context_);
}

// Destruction runs opposite to construction: the form goes before the context it uses, and the
// context goes before the dialogs it refers to.
void MainFormTest::cleanup() {
    form_.reset();
    context_.reset();
    dialogs_.reset();
    dir_.reset();
}

void MainFormTest::captionSizeFontAndColours() {
    QCOMPARE(form_->objectName(), QStringLiteral("MainForm"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("VELM - Main Menu"));
    // The designed size is the working area under the menu bar.
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QCOMPARE(form_->centralWidget()->size(), QSize(twipsToPixels(9888), twipsToPixels(7848)));
    QCOMPARE(form_->centralWidget()->y(), form_->menuBar()->height());
    QCOMPARE(form_->font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(form_->font().pointSizeF(), 12.0);
    QVERIFY(form_->font().bold());
    QCOMPARE(form_->palette().color(QPalette::WindowText), QColor(128, 0, 0));
}

void MainFormTest::controlsArePlacedInTwips_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("container");
    QTest::newRow("Label1") << "Label1" << QRect(1920, 600, 6240, 372) << "";
    QTest::newRow("Label2") << "Label2" << QRect(2400, 1200, 5040, 372) << "";
    QTest::newRow("Frame1") << "Frame1" << QRect(960, 2040, 7980, 4392) << "";
    QTest::newRow("Ocular_Button") << "Ocular_Button" << QRect(960, 960, 5055, 375) << "Frame1";
    QTest::newRow("Systemic_Button")
        << "Systemic_Button" << QRect(960, 1920, 3975, 300) << "Frame1";
    QTest::newRow("List_Syndromes") << "List_Syndromes" << QRect(960, 3000, 4935, 300) << "Frame1";
    QTest::newRow("Label3") << "Label3" << QRect(2520, 7080, 3252, 372) << "";
    QTest::newRow("ExitCommand") << "ExitCommand" << QRect(6480, 6960, 1512, 552) << "";
}

void MainFormTest::controlsArePlacedInTwips() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, container);
    // The expected rect is relative to the parent. For the three option buttons that parent is
    // Frame1, which the container column checks.
    const QRect expected = twipsRect(twips.x(), twips.y(), twips.width(), twips.height());
    QWidget* widget = control(name.toLatin1().constData());
    QCOMPARE(widget->geometry(), expected);
    if (!container.isEmpty()) {
        QCOMPARE(widget->parentWidget()->objectName(), container);
    }
    // Showing the form registers it with the resizer; nothing moves.
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QVERIFY(context_->resizer.isRegistered(QStringLiteral("MainForm")));
    QCOMPARE(widget->geometry(), expected);
}

void MainFormTest::controlsHaveTheirCaptionsFontsAndColours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    const QColor pink(255, 192, 192);
    const QColor darkRed(128, 0, 0);
    QTest::newRow("Label1") << "Label1"
                            << "VELMARIS"
                            << "Tahoma" << 14.4 << true << pink << darkRed;
    QTest::newRow("Label2") << "Label2"
                            << "(VELM)"
                            << "Tahoma" << 14.4 << true << pink << darkRed;
    QTest::newRow("Frame1") << "Frame1"
                            << "Seclection Menu"
                            << "Arial" << 14.4 << true << pink << QColor(Qt::black);
    QTest::newRow("Ocular_Button") << "Ocular_Button"
                                   << "Select &Ocular Findings"
                                   << "Arial" << 14.4 << false << pink << QColor(Qt::black);
    QTest::newRow("Systemic_Button") << "Systemic_Button"
                                     << "Select &Systemic Findings"
                                     << "Arial" << 14.4 << false << pink << QColor(Qt::black);
    QTest::newRow("List_Syndromes") << "List_Syndromes"
                                    << "Syndromes &List"
                                    << "Arial" << 14.4 << false << pink << QColor(Qt::black);
    QTest::newRow("Label3") << "Label3"
                            << "Press F1 for Help in All Screens"
                            << "Times New Roman" << 12.0 << true << QColor(255, 255, 128)
                            << darkRed;
    // ExitCommand has invalid colours, so only its caption and font are checked; the background
    // check below is skipped for it.
    QTest::newRow("ExitCommand") << "ExitCommand"
                                 << "E&xit"
                                 << "Arial" << 14.4 << true << QColor() << QColor();
}

void MainFormTest::controlsHaveTheirCaptionsFontsAndColours() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QWidget* widget = control(name.toLatin1().constData());
    QString shown;
    // The caption is read according to the widget's kind. Any other kind leaves shown empty, and
    // the comparison then fails.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        shown = label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        shown = button->text();
    } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
        shown = frame->title();
    }
    QCOMPARE(shown, caption);
    QCOMPARE(widget->font().family(), family);
    QCOMPARE(widget->font().pointSizeF(), points);
    QCOMPARE(widget->font().bold(), bold);
    // autoFillBackground is required so that the palette's Window colour is actually painted
    // behind the control.
    if (background.isValid()) {
        QVERIFY(widget->autoFillBackground());
        QCOMPARE(widget->palette().color(QPalette::Window), background);
        QCOMPARE(widget->palette().color(QPalette::WindowText), text);
    }
}

void MainFormTest::menuBarNamesTextsAndShortcuts() {
    const QList<QAction*> actions = form_->menuBar()->actions();
    const QStringList names{"Exit", "MergeDB", "Help", "aboutexpert"};
    const QStringList texts{"E&xit", "&Merge Database", "&Help", "&About"};
    const QList<QKeySequence> keys{
        QKeySequence(Qt::ALT | Qt::Key_X), QKeySequence(Qt::ALT | Qt::Key_M),
        QKeySequence(Qt::ALT | Qt::Key_H), QKeySequence(Qt::ALT | Qt::Key_A)};
    // The actions are compared by position, so the order of the four top-level entries is part of
    // what is checked. For example, mnemonic("E&xit") gives Alt+X.
    QCOMPARE(actions.size(), names.size());
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QCOMPARE(actions[i]->objectName(), names[i]);
        QCOMPARE(actions[i]->text(), texts[i]);
        QCOMPARE(QKeySequence::mnemonic(actions[i]->text()), keys[i]);
    }
    QCOMPARE(QKeySequence::mnemonic(qobject_cast<QPushButton*>(control("ExitCommand"))->text()),
             QKeySequence(Qt::ALT | Qt::Key_X));
    // The main menu's widgets are all there and picTile is hidden, sized to its picture.
    auto* tile = qobject_cast<QLabel*>(control("picTile"));
    QVERIFY(tile->isHidden());
    QCOMPARE(tile->size(), tile->pixmap().size());
}

void MainFormTest::choicesBeforeTheResetBeepAndWarn_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("message");
    // Three buttons times three ways give nine rows. The double-click rows expect a text that
    // differs from the key rows in the case of one letter.
    for (const char* button : {"Ocular_Button", "Systemic_Button", "List_Syndromes"}) {
        QTest::addRow("%s double-click", button) << button << true << 0 << "Intialize first";
        QTest::addRow("%s Enter", button)
            << button << false << int(Qt::Key_Return) << "Intialize First";
        QTest::addRow("%s Space", button)
            << button << false << int(Qt::Key_Space) << "Intialize First";
    }
}

// ResetDiagnosis is not called here, so every choice is refused. topicSide is set to 7 as a
// sentinel that the refusal must leave alone.
void MainFormTest::choicesBeforeTheResetBeepAndWarn() {
    QFETCH(QString, button);
    QFETCH(bool, doubleClick);
    QFETCH(int, key);
    QFETCH(QString, message);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    const auto watcher = watchModals();
    context_->diagnosis.topicSide = 7; // must stay untouched
    QWidget* option = control(button.toLatin1().constData());
    if (doubleClick) {
        QTest::mouseDClick(option, Qt::LeftButton);
    } else {
        option->setFocus();
        QTest::keyClick(option, static_cast<Qt::Key>(key));
    }
    // Pending events are handled so that whatever the click or key posted has run before the beeps
    // and messages are counted.
    QCoreApplication::processEvents();
    QCOMPARE(dialogs_->beeps(), 1);
    const auto messages = dialogs_->messages();
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].text, message);
    QCOMPARE(messages[0].buttons, MessageButtons::Ok);
    QVERIFY(watcher->opened.empty());
    QCOMPARE(context_->diagnosis.topicSide, std::int16_t{7});
    QVERIFY(form_->isVisible());
}

// A key of 0 means a double-click, and a side of -1 marks the syndromes list, which must leave
// topicSide as it was. The ocular caption starts with a space.
void MainFormTest::choicesOpenTheirScreens_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key"); // 0: double-click
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("side");
    const QString ocular = QStringLiteral(" Ocular Topic Selection (VELM)");
    const QString systemic = QStringLiteral("Systemic Topic Selection (VELM)");
    QTest::newRow("ocular double-click") << "Ocular_Button" << 0 << "topicselect" << ocular << 0;
    QTest::newRow("ocular Enter") << "Ocular_Button" << int(Qt::Key_Return) << "topicselect"
                                  << ocular << 0;
    // Key_Q is a character key and opens the screen, unlike the non-character keys in
    // singleClickAndNonCharacterKeysOnlySelect.
    QTest::newRow("ocular letter")
        << "Ocular_Button" << int(Qt::Key_Q) << "topicselect" << ocular << 0;
    QTest::newRow("systemic double-click")
        << "Systemic_Button" << 0 << "topicselect" << systemic << 1;
    QTest::newRow("systemic Space")
        << "Systemic_Button" << int(Qt::Key_Space) << "topicselect" << systemic << 1;
    QTest::newRow("list double-click") << "List_Syndromes" << 0 << "viewsyndromes"
                                       << "Exper System (VELM) - Syndromes List" << -1;
    QTest::newRow("list Enter") << "List_Syndromes" << int(Qt::Key_Enter) << "viewsyndromes"
                                << "Exper System (VELM) - Syndromes List" << -1;
}

void MainFormTest::choicesOpenTheirScreens() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, screen);
    QFETCH(QString, caption);
    QFETCH(int, side);
    ResetDiagnosis(*context_);
    // The side is set by the choice, whatever it was.
    context_->diagnosis.topicSide = side == 0 ? 1 : 0;
    const std::int16_t sideBefore = context_->diagnosis.topicSide;
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    const auto watcher = watchModals();
    auto* option = qobject_cast<QRadioButton*>(control(button.toLatin1().constData()));
    if (key == 0) {
        QTest::mouseDClick(option, Qt::LeftButton);
    } else {
        option->setFocus();
        QTest::keyClick(option, static_cast<Qt::Key>(key));
    }
    QCOMPARE(watcher->opened.size(), std::size_t{1});
    QCOMPARE(watcher->opened[0].name, screen);
    QCOMPARE(watcher->opened[0].caption, caption);
    if (side >= 0) {
        // The value compared is the one captured when the screen opened, not the current one.
        QCOMPARE(watcher->opened[0].topicSide, side);
    } else {
        QCOMPARE(context_->diagnosis.topicSide, sideBefore);
    }
    QVERIFY(option->isChecked());
    // An empty record list means no message and no beep came with the opening.
    QVERIFY(dialogs_->records().empty());
}

void MainFormTest::singleClickAndNonCharacterKeysOnlySelect() {
    ResetDiagnosis(*context_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    const auto watcher = watchModals();
    auto* systemic = qobject_cast<QRadioButton*>(control("Systemic_Button"));
    QTest::mouseClick(systemic, Qt::LeftButton);
    QVERIFY(systemic->isChecked());
    systemic->setFocus();
    // A single click only checks the button. Escape, Shift, F2 and Left produce no character, so
    // no screen opens and nothing is recorded.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Shift, Qt::Key_F2, Qt::Key_Left}) {
        QTest::keyClick(systemic, key);
    }
    QCoreApplication::processEvents();
    QVERIFY(watcher->opened.empty());
    QVERIFY(dialogs_->records().empty());
}

void MainFormTest::syndromesListHidesTheMainMenuUntilItCloses() {
    ResetDiagnosis(*context_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    const auto watcher = watchModals();
    QTest::mouseDClick(control("List_Syndromes"), Qt::LeftButton);
    QCOMPARE(watcher->opened.size(), std::size_t{1});
    // ownerVisible was false while the list was open, and the form is visible again once the list
    // has closed.
    QVERIFY(!watcher->opened[0].ownerVisible);
    QVERIFY(form_->isVisible());
}

void MainFormTest::mergeMenuOpensGetFile() {
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    const auto watcher = watchModals();
    form_->findChild<QAction*>(QStringLiteral("MergeDB"))->trigger();
    QCOMPARE(watcher->opened.size(), std::size_t{1});
    QCOMPARE(watcher->opened[0].name, QStringLiteral("GetFile"));
    QCOMPARE(watcher->opened[0].caption, QStringLiteral("Merge Databases"));
    // Unlike the syndromes list, the merge screen opens with the main menu still visible.
    QVERIFY(watcher->opened[0].ownerVisible);
}

void MainFormTest::aboutBoxShowsTheDecipheredText() {
    ResetDiagnosis(*context_);
    form_->findChild<QAction*>(QStringLiteral("aboutexpert"))->trigger();
    const auto messages = dialogs_->messages();
    QCOMPARE(messages.size(), std::size_t{1});
    // The box must show the deciphered text converted from Windows-1252, and must differ from the
    // stored text, so showing the stored bytes unchanged fails.
    const QString plain = QString::fromStdString(windows1252ToUtf8(decipherAboutText()));
    QVERIFY(!plain.isEmpty());
    QCOMPARE(messages[0].text, plain);
    QVERIFY(messages[0].text != QString::fromLatin1(about_text_detail::storedAboutText().data(),
                                                    about_text_detail::storedAboutText().size()));
    QCOMPARE(messages[0].title, QStringLiteral("Expert System (VELM)"));
    QCOMPARE(messages[0].icon, MessageIcon::Information);
    QCOMPARE(messages[0].buttons, MessageButtons::Ok);
}

void MainFormTest::exitButtonAndMenuEndTheProgram() {
    QSignalSpy exits(form_.get(), &MainForm::exitRequested);
    QTest::mouseClick(control("ExitCommand"), Qt::LeftButton);
    // With nothing unsaved, the button and the menu each emit exitRequested at once, and no
    // question is recorded.
    QCOMPARE(exits.count(), 1);
    form_->findChild<QAction*>(QStringLiteral("Exit"))->trigger();
    QCOMPARE(exits.count(), 2);
    QVERIFY(dialogs_->records().empty()); // no questions asked

    // Alt+X, shown on both the menu and the button, ends the program at the first press,
    // wherever the focus stands.
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    // The focus is tried on the button itself and on an option button; before + 1 proves exactly
    // one emission per press.
    for (const char* focused : {"ExitCommand", "Ocular_Button"}) {
        control(focused)->setFocus();
        const int before = static_cast<int>(exits.count());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
        QCOMPARE(exits.count(), before + 1);
    }
    // Both captions keep their underlined x.
    QCOMPARE(qobject_cast<QPushButton*>(control("ExitCommand"))->text(), QStringLiteral("E&xit"));
    QCOMPARE(form_->findChild<QAction*>(QStringLiteral("Exit"))->text(), QStringLiteral("E&xit"));
}

void MainFormTest::everyWayOutAsksWhileChangesAreUnsaved() {
    // A small database text is parsed in memory, so the test needs no file to start from.
    LoadOutcome loaded = parseDatabase("\"SYNDROMES\"\r\n"
                                       "\"Alport\",0,0\r\n"
                                       "900001,50,5,351\r\n"
                                       "\"SYMPTOMS\"\r\n"
                                       "900000,\"Eyelids\"\r\n"
                                       "900001,\"Ptosis\"\r\n"
                                       "-9,\"END\"\r\n"
                                       "-3,\"END\"\r\n"
                                       "\"Alport\",\"END\"\r\n"
                                       "\"-4\",\"END\"\r\n"
                                       "\"Alport\",\"END\"\r\n"
                                       "\"-5\",\"END\"\r\n");
    QVERIFY(loaded.ok());
    context_->store.replace(std::move(loaded.kb));
    context_->databaseStatus = LoadStatus::Loaded;
    // The same key reads the saved file back further down.
    context_->databaseKey = std::string(databaseKey());
    context_->identity = {"curator", "clinic-pc"};
    // This edit is what leaves unsaved changes, which makes every way out ask the question.
    context_->store.edit([](KnowledgeBase& tables) { tables.syndrome(1).mim = 301050; });
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QSignalSpy exits(form_.get(), &MainForm::exitRequested);
    const QString question = QStringLiteral(
        "The changes you made to the VELM database have not been saved.\r\r"
        "Press YES to save them, NO to discard them, CANCEL to return to the program.");

    // Cancel stays, by the button, the menu and the window's close button alike.
    for (int way = 0; way < 3; ++way) {
        // The records are cleared before each way, so messages() holds only that way's question.
        dialogs_->clear();
        dialogs_->queueAnswer(MessageAnswer::Cancel);
        if (way == 0) {
            QTest::mouseClick(control("ExitCommand"), Qt::LeftButton);
        } else if (way == 1) {
            form_->findChild<QAction*>(QStringLiteral("Exit"))->trigger();
        } else {
            form_->close();
        }
        QCOMPARE(dialogs_->messages().size(), std::size_t{1});
        QCOMPARE(dialogs_->messages()[0].text, question);
        QCOMPARE(dialogs_->messages()[0].title, QStringLiteral("VELM"));
        QCOMPARE(dialogs_->messages()[0].buttons, MessageButtons::YesNoCancel);
        QCOMPARE(exits.count(), 0);
        QVERIFY(form_->isVisible());
    }

    // Yes with a save that fails: the program goes on, and asks again next time.
    const std::filesystem::path expert = dir_->filePath(QStringLiteral("expert.txt")).toStdString();
    // A directory named expert.txt sits where the save writes, which makes the write fail. The
    // reload below proves the save targets this path.
    std::filesystem::create_directory(expert);
    dialogs_->clear();
    dialogs_->queueAnswer(MessageAnswer::Yes);
    QTest::mouseClick(control("ExitCommand"), Qt::LeftButton);
    QCOMPARE(exits.count(), 0);
    // After the failed save, the changes still count as unsaved and the success message was not
    // the last one shown.
    QVERIFY(context_->store.hasUnsavedChanges());
    QVERIFY(dialogs_->messages().back().text != QStringLiteral("Changes Saved"));

    // Yes with a save that works: written, then the program ends.
    std::filesystem::remove(expert);
    dialogs_->clear();
    dialogs_->queueAnswer(MessageAnswer::Yes);
    QTest::mouseClick(control("ExitCommand"), Qt::LeftButton);
    QCOMPARE(dialogs_->messages().back().text, QStringLiteral("Changes Saved"));
    QCOMPARE(exits.count(), 1);
    // Reading the file back with databaseKey shows the edited MIM number reached disk.
    QCOMPARE(loadDatabaseFile(expert, databaseKey()).kb.syndrome(1).mim, 301050);

    // No ends it without writing.
    context_->store.edit([](KnowledgeBase& tables) { tables.syndrome(1).mim = 1; });
    dialogs_->clear();
    dialogs_->queueAnswer(MessageAnswer::No);
    QTest::mouseClick(control("ExitCommand"), Qt::LeftButton);
    QCOMPARE(exits.count(), 2);
    // The file still holds 301050, not 1, so No wrote nothing.
    QCOMPARE(loadDatabaseFile(expert, databaseKey()).kb.syndrome(1).mim, 301050);
}

void MainFormTest::helpMenuAndF1ReportAMissingHelpFile() {
    ResetDiagnosis(*context_);
    form_->show();
    // The window must be active so that F1 reaches the form's shortcut.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    form_->findChild<QAction*>(QStringLiteral("Help"))->trigger();
    QTest::keyClick(form_.get(), Qt::Key_F1);
    const auto messages = dialogs_->messages();
    // The temporary directory has no help file, so both the menu entry and F1 each record one
    // message that names the path.
    QCOMPARE(messages.size(), std::size_t{2});
    const QString path = QString::fromStdString(context_->programDir.helpFile().string());
    for (const auto& message : messages) {
        QCOMPARE(message.title, QStringLiteral("Expert System (VELM)"));
        QCOMPARE(message.icon, MessageIcon::Exclamation);
        QVERIFY2(message.text.contains(path), qPrintable(message.text));
    }
}

void MainFormTest::tilesCoverTheBackgroundOnce() {
    // tileBackground runs before the form is shown, so the tiling uses the designed size.
    form_->tileBackground();
    auto* backdrop = qobject_cast<BackdropWidget*>(form_->centralWidget());
    QVERIFY(backdrop != nullptr);
    const QImage image = backdrop->backdrop().toImage();
    QCOMPARE(image.size(), backdrop->size());
    const QImage tile = qobject_cast<QLabel*>(control("picTile"))->pixmap().toImage();
    // Whole tiles from the top-left corner, repeated across and down.
    for (const QPoint at : {QPoint(0, 0), QPoint(5, 30), QPoint(47, 47)}) {
        QCOMPARE(image.pixel(at), tile.pixel(at));
        QCOMPARE(image.pixel(at + QPoint(tile.width(), 0)), tile.pixel(at));
        QCOMPARE(image.pixel(at + QPoint(2 * tile.width(), 3 * tile.height())), tile.pixel(at));
    }
    // A later enlargement adds no tiles.
    const QSize tiled = image.size();
    form_->show();
    form_->resize(form_->width() + 60, form_->height() + 40);
    QCOMPARE(backdrop->backdrop().size(), tiled);
}

void MainFormTest::resizeReCentresAboveTheMiddleOfTheDisplay() {
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    const QRect display = form_->screen()->geometry();
    // The frame geometry, with the window decorations, is what gets centred. Two sizes show that
    // every resize re-centres the window.
    for (const QSize size : {QSize(700, 540), QSize(600, 480)}) {
        form_->resize(size);
        QCoreApplication::processEvents();
        const QSize outer = form_->frameGeometry().size();
        // Work in twips with an example display of 1920×1080 and a frame of 700×540. The left is
        // (1920-700)*15/2 = 9150 and the top is (1080-540)*15/2 - 200 = 3850, both converted back
        // by twipsToPixels.
        const double left = (display.width() - outer.width()) * 15.0 / 2;
        const double top = (display.height() - outer.height()) * 15.0 / 2 - 200;
        QCOMPARE(form_->pos(),
                 QPoint(display.x() + twipsToPixels(left), display.y() + twipsToPixels(top)));
    }
}

VELM_QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
