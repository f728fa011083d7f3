/*
 * Checks CPosButton by its geometry: the label keeps a 4 px inset while the button shrinks on
 * hover or focus, grows back, or refuses a size too small for its caption. Events are sent
 * straight to the button, so no real pointer or focus change is needed. A last test covers
 * clearing a SelectedCustomer.
 */
#include "CPosButton.h"
#include "PosFixture.h"
#include "SelectedCustomer.h"
#include "TestMain.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class TestPosButton : public QObject
{
    Q_OBJECT

private:
    // Focus handlers receive a QFocusEvent, so a plain QEvent must not be sent for those two
    // types. sendEvent() delivers before it returns, so the caller can check sizes at once.
    static void send(QWidget* w, QEvent::Type type)
    {
        if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
            QFocusEvent event(type, Qt::OtherFocusReason);
            QApplication::sendEvent(w, &event);
        } else {
            QEvent event(type);
            QApplication::sendEvent(w, &event);
        }
    }

private slots:
    void initTestCase()
    {
        PosFixture::resetContext();
    }

    void carriesItsCodeAndCaption()
    {
        QWidget host;
        CPosButton product(QString(), QStringLiteral("4006381333931"), &host);
        CPosButton pending(QStringLiteral("Table 4"), QString(), &host);
        QCOMPARE(product.code(), QString("4006381333931"));
        QCOMPARE(pending.code(), QString());
        QCOMPARE(pending.text(), QString("Table 4"));
        QVERIFY(qobject_cast<CPosButton*>(static_cast<QObject*>(&product)));
        QCOMPARE(product.label->parent(), &product);
        QVERIFY(product.label->wordWrap());
        QCOMPARE(product.label->alignment(), Qt::AlignCenter);
        QCOMPARE(product.label->textInteractionFlags(), Qt::NoTextInteraction);
        // Inset 4 px on every side from the start.
        QCOMPARE(product.label->geometry(), QRect(4, 4, product.width() - 8, product.height() - 8));
    }

    // Each row pairs the event that starts the feedback with the one that ends it. The disabled
    // rows send the same pairs and expect no change.
    void hoverAndFocusFeedback_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("enter");
        QTest::addColumn<int>("leave");
        QTest::newRow("hover") << true << int(QEvent::Enter) << int(QEvent::Leave);
        QTest::newRow("focus") << true << int(QEvent::FocusIn) << int(QEvent::FocusOut);
        QTest::newRow("hover, disabled") << false << int(QEvent::Enter) << int(QEvent::Leave);
        QTest::newRow("focus, disabled") << false << int(QEvent::FocusIn) << int(QEvent::FocusOut);
    }

    void hoverAndFocusFeedback()
    {
        QFETCH(bool, enabled);
        QFETCH(int, enter);
        QFETCH(int, leave);
        QWidget host;
        host.resize(300, 300);
        QLineEdit focusTaker(&host); // keeps the focus away from the button
        focusTaker.setGeometry(150, 150, 100, 30);
        CPosButton button(QString(), QStringLiteral("P1"), &host);
        button.setEnabled(enabled);
        QVERIFY(PosFixture::showActive(&host));
        // Had the button taken the focus on showing, it could already be in its shrunken state
        // before the event under test.
        QCOMPARE(QApplication::focusWidget(), &focusTaker);
        button.setGeometry(10, 10, 100, 100);

        send(&button, QEvent::Type(enter));
        // An enabled button loses 3 px each way, from 100 to 97, and its label becomes 97 - 8 = 89
        // px. A disabled one stays at 100 with a label of 92 px.
        const QSize expected = enabled ? QSize(97, 97) : QSize(100, 100);
        QCOMPARE(button.size(), expected);
        QCOMPARE(button.label->geometry(), QRect(4, 4, expected.width() - 8, expected.height() - 8));
        send(&button, QEvent::Type(leave));
        QCOMPARE(button.size(), QSize(100, 100));
        QCOMPARE(button.label->geometry(), QRect(4, 4, 92, 92));
    }

    // A resize to 20 x 20 cannot hold the long caption, so the button returns to its last good
    // size of 120 x 120 and makes that its minimum. The label follows with 120 - 8 = 112 px.
    void tooSmallForItsCaptionIsUndone()
    {
        QWidget host;
        host.resize(300, 300);
        CPosButton button(QString(), QStringLiteral("P1"), &host);
        // As the only child of the host it could otherwise get the focus on showing, and the focus
        // feedback would alter the sizes measured here.
        button.setFocusPolicy(Qt::NoFocus);
        button.label->setText(QStringLiteral("EXTRA LONG PRODUCT NAME WITH MANY WORDS"));
        QVERIFY(PosFixture::showActive(&host));
        button.setGeometry(10, 10, 120, 120);
        QCOMPARE(button.size(), QSize(120, 120));
        button.resize(20, 20);
        QCOMPARE(button.size(), QSize(120, 120));
        QCOMPARE(button.minimumSize(), QSize(120, 120));
        QCOMPARE(button.label->geometry(), QRect(4, 4, 112, 112));
    }

    // Every field starts with a value that differs from its cleared one, so a field that clear()
    // forgot would show.
    void selectedCustomerClears()
    {
        SelectedCustomer customer{QStringLiteral("7"), QStringLiteral("Ada"), QStringLiteral("1 Main St"),
                                  QStringLiteral("ada@example.org"), QStringLiteral("555"), 12.5f};
        customer.clear();
        QVERIFY(customer.id.isEmpty() && customer.name.isEmpty() && customer.address.isEmpty()
                && customer.email.isEmpty() && customer.contactNumber.isEmpty());
        QCOMPARE(customer.discount, 0.0f);
    }
};

CORVALO_TEST_MAIN(TestPosButton)
#include "tst_posbutton.moc"
