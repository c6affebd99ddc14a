#include "app/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace velm;

Q_DECLARE_METATYPE(velm::MessageButtons)
Q_DECLARE_METATYPE(velm::MessageIcon)
Q_DECLARE_METATYPE(velm::MessageAnswer)

namespace {
// Runs `act` on the modal box as soon as it is up.
void whenModalShows(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}
} // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void messageBoxesShowWhatTheyAreGiven_data();
    void messageBoxesShowWhatTheyAreGiven();
    void closingABoxGivesItsSafestAnswer_data();
    void closingABoxGivesItsSafestAnswer();
    void inputBoxesArePlacedInTwipsAndPrefilled();
    void cancelledInputGivesNothing();
};

void QtDialogsTest::messageBoxesShowWhatTheyAreGiven_data() {
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<int>("press");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<int>("expectedButtons");
    QTest::addColumn<int>("expectedIcon");
    QTest::newRow("ok, information")
        << MessageButtons::Ok << MessageIcon::Information << int(QMessageBox::Ok)
        << MessageAnswer::Ok << int(QMessageBox::Ok) << int(QMessageBox::Information);
    QTest::newRow("yes/no, question, yes")
        << MessageButtons::YesNo << MessageIcon::Question << int(QMessageBox::Yes)
        << MessageAnswer::Yes << int(QMessageBox::Yes | QMessageBox::No)
        << int(QMessageBox::Question);
    QTest::newRow("yes/no, no icon, no")
        << MessageButtons::YesNo << MessageIcon::None << int(QMessageBox::No) << MessageAnswer::No
        << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::NoIcon);
    QTest::newRow("yes/no/cancel, exclamation, cancel")
        << MessageButtons::YesNoCancel << MessageIcon::Exclamation << int(QMessageBox::Cancel)
        << MessageAnswer::Cancel << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
        << int(QMessageBox::Warning);
    QTest::newRow("ok/cancel, critical, ok")
        << MessageButtons::OkCancel << MessageIcon::Critical << int(QMessageBox::Ok)
        << MessageAnswer::Ok << int(QMessageBox::Ok | QMessageBox::Cancel)
        << int(QMessageBox::Critical);
}

void QtDialogsTest::messageBoxesShowWhatTheyAreGiven() {
    QFETCH(MessageButtons, buttons);
    QFETCH(MessageIcon, icon);
    QFETCH(int, press);
    QFETCH(MessageAnswer, answer);
    QFETCH(int, expectedButtons);
    QFETCH(int, expectedIcon);
    QString title;
    QString text;
    int shownButtons = 0;
    int shownIcon = -1;
    whenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        title = box->windowTitle();
        text = box->text();
        shownButtons = int(box->standardButtons());
        shownIcon = int(box->icon());
        box->button(QMessageBox::StandardButton(press))->click();
    });
    QtDialogs dialogs;
    const MessageAnswer got =
        dialogs.message(nullptr, QStringLiteral("FROM YOUR REPLIES,\r\nTHE MOST LIKELY"),
                        QStringLiteral("VELM"), buttons, icon);
    QCOMPARE(got, answer);
    QCOMPARE(title, QStringLiteral("VELM"));
    QCOMPARE(text, QStringLiteral("FROM YOUR REPLIES,\nTHE MOST LIKELY"));
    QCOMPARE(shownButtons, expectedButtons);
    QCOMPARE(shownIcon, expectedIcon);
}

void QtDialogsTest::closingABoxGivesItsSafestAnswer_data() {
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::newRow("ok") << MessageButtons::Ok << MessageAnswer::Ok;
    QTest::newRow("yes/no") << MessageButtons::YesNo << MessageAnswer::No;
    QTest::newRow("yes/no/cancel") << MessageButtons::YesNoCancel << MessageAnswer::Cancel;
    QTest::newRow("ok/cancel") << MessageButtons::OkCancel << MessageAnswer::Cancel;
}

void QtDialogsTest::closingABoxGivesItsSafestAnswer() {
    QFETCH(MessageButtons, buttons);
    QFETCH(MessageAnswer, answer);
    whenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    QtDialogs dialogs;
    QCOMPARE(dialogs.message(nullptr, QStringLiteral("Save changes?"), QStringLiteral("VELM"),
                             buttons, MessageIcon::Question),
             answer);
}

void QtDialogsTest::inputBoxesArePlacedInTwipsAndPrefilled() {
    QPoint shownAt;
    QString title;
    QString prompt;
    QString prefilled;
    whenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QInputDialog*>(modal);
        QVERIFY(box != nullptr);
        shownAt = box->pos();
        title = box->windowTitle();
        prompt = box->labelText();
        prefilled = box->textValue();
        box->setTextValue(QStringLiteral("Y"));
        box->accept();
    });
    QtDialogs dialogs;
    const auto reply =
        dialogs.input(nullptr, QStringLiteral("Is there Ptosis?\r\n(Y/N)"), QStringLiteral("VELM"),
                      QStringLiteral("N"), QPoint(1500, 3000));
    QCOMPARE(reply, std::optional<QString>(QStringLiteral("Y")));
    QCOMPARE(shownAt, QPoint(100, 200));
    QCOMPARE(title, QStringLiteral("VELM"));
    QCOMPARE(prompt, QStringLiteral("Is there Ptosis?\n(Y/N)"));
    QCOMPARE(prefilled, QStringLiteral("N"));
}

void QtDialogsTest::cancelledInputGivesNothing() {
    whenModalShows([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QtDialogs dialogs;
    QCOMPARE(dialogs.input(nullptr, QStringLiteral("Percent"), QStringLiteral("VELM"),
                           QStringLiteral("90"), std::nullopt),
             std::optional<QString>());
}

QTEST_MAIN(QtDialogsTest)
#include "qt_dialogs_test.moc"
