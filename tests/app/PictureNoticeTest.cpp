// A dark 16-bit picture, or a grey one in the colour-difference mode, is analysed and the window tells
// why after the command, in a notice; running out of memory gets the same words as in the batch.
#include "AppTestSupport.h"

#include "analysis/Error.h"
#include "app/ErrorBox.h"

#include <QPushButton>
#include <QtTest>

using namespace tess;
using tess::test::control;

class PictureNoticeTest : public QObject {
    Q_OBJECT
private slots:
    void darkSixteenBitPictureGivesANoticeAfterTheCommand();
    void outOfMemoryIsToldInWords();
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

    // Both pictures are grey, analysed in the colour-difference mode: each is also told of the mode
    // that would count it.
    const auto greyNotice = [](const QString &path) {
        return QStringLiteral("\"%1\" is a grey picture: the colour-difference mode \"R-G,G-R > T\" detects "
                              "nothing in it. Choose the mode \"R,G,B > T\" (batch command: --mode single) to detect "
                              "its bright cells.")
            .arg(path);
    };
    // Neither picture has a count either (nothing is detected in it): that has a notice of its own,
    // after the pictures' notice.
    const auto noCount = [](int pictures) {
        return QStringLiteral("Nothing was written for %1 picture(s) without a count").arg(pictures);
    };
    QVERIFY(test::dropFiles(form, &form, {bright, dark}));
    QCOMPARE(errors.messages, QStringList());
    QCOMPARE(errors.notices.size(), 2);
    const QStringList parts = errors.notices[0].split(QStringLiteral("\n\n"));
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[0], greyNotice(bright));
    QVERIFY(parts[1].startsWith(QStringLiteral("\"%1\" is dark: its brightest sample is 3000").arg(dark)));
    QVERIFY(parts[1].endsWith(QLatin1Char('\n') + greyNotice(dark)));
    QVERIFY(errors.notices[1].startsWith(noCount(2)));
    QCOMPARE(form.state().ImageWidth, 20u); // analysed all the same

    QTest::mouseClick(control<QPushButton>(form, "Button1"), Qt::LeftButton); // re-analysis of the dark picture
    tess::test::finishCommands(form);
    QCOMPARE(errors.notices.size(), 4);
    QCOMPARE(errors.notices[2], parts[1]);
    QVERIFY(errors.notices[3].startsWith(noCount(1)));

    QVERIFY(test::dropFiles(form, &form, {bright}));
    QCOMPARE(errors.notices.size(), 6);
    QCOMPARE(errors.notices[4], greyNotice(bright));
    QVERIFY(errors.notices[5].startsWith(noCount(1)));
}

void PictureNoticeTest::outOfMemoryIsToldInWords()
{
    test::ErrorCatcher errors;
    runGuarded(errors, [] { throw std::bad_alloc(); });
    QCOMPARE(errors.messages, QStringList{outOfMemoryMessage()});
}

QTEST_MAIN(PictureNoticeTest)
#include "PictureNoticeTest.moc"
