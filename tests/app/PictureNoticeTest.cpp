// A dark 16-bit picture is analysed and the window tells why after the command, in a notice.
#include "AppTestSupport.h"

#include <QPushButton>
#include <QtTest>

using namespace tess;
using tess::test::control;

class PictureNoticeTest : public QObject {
    Q_OBJECT
private slots:
    void darkSixteenBitPictureGivesANoticeAfterTheCommand();
};

namespace {
QString sixteenBitTiff(const QTemporaryDir &dir, const QString &name, quint16 brightest)
{
    QImage image(20, 10, QImage::Format_Grayscale16);
    image.fill(0);
    for (int r = 2; r < 5; ++r)
        for (int c = 2; c < 5; ++c)
            reinterpret_cast<quint16 *>(image.scanLine(r))[c] = brightest;
    const QString path = dir.filePath(name);
    if (!image.save(path, "tiff"))
        qFatal("cannot save the test picture");
    return path;
}
} // namespace

void PictureNoticeTest::darkSixteenBitPictureGivesANoticeAfterTheCommand()
{
    QTemporaryDir dir;
    const QString dark = sixteenBitTiff(dir, QStringLiteral("dark.tif"), 3000);
    const QString bright = sixteenBitTiff(dir, QStringLiteral("bright.tif"), 60000);
    test::ErrorCatcher errors;
    TForm1 form(&errors);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QVERIFY(test::dropFiles(form, &form, {bright, dark}));
    QCOMPARE(errors.messages, QStringList());
    QCOMPARE(errors.notices.size(), 1);
    QVERIFY(errors.notices[0].startsWith(QStringLiteral("\"%1\" is dark: its brightest sample is 3000").arg(dark)));
    QCOMPARE(form.State.ImageWidth, 20u); // analysed all the same

    QTest::mouseClick(control<QPushButton>(form, "Button1"), Qt::LeftButton); // re-analysis of the dark picture
    QCOMPARE(errors.notices.size(), 2);
    QCOMPARE(errors.notices[1], errors.notices[0]);

    QVERIFY(test::dropFiles(form, &form, {bright}));
    QCOMPARE(errors.notices.size(), 2);
}

QTEST_MAIN(PictureNoticeTest)
#include "PictureNoticeTest.moc"
