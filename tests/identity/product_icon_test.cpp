// The product icon: its source comes along in the program, and it draws the
// blue play mark at every size it is asked for.
#include <QFile>
#include <QSvgRenderer>
#include <QTest>

#include "identity/product_icon.h"

namespace tarnwick::testing {

class ProductIconTest : public QObject {
  Q_OBJECT

 private slots:
  void sourceIsTheAssetAndAValidPicture() {
    QFile asset(TARNWICK_SOURCE_DIR "/assets/identity/product_icon.svg");
    QVERIFY(asset.open(QIODevice::ReadOnly));
    QCOMPARE(identity::ProductIconSvg(), asset.readAll());
    QVERIFY(QSvgRenderer(identity::ProductIconSvg()).isValid());
  }

  void drawsTheBluePlayMark_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("16") << 16;
    QTest::newRow("48") << 48;
    QTest::newRow("256") << 256;
  }
  void drawsTheBluePlayMark() {
    QFETCH(int, size);
    const QImage image = identity::ProductIconImage(size);
    QCOMPARE(image.size(), QSize(size, size));
    const auto at = [&](double x, double y) {  // in the source's 64-unit square
      return image.pixelColor(int(x * size / 64), int(y * size / 64));
    };
    QCOMPARE(at(0, 0).alpha(), 0);  // outside the rounded tile
    const QColor tile = at(12, 50);
    QCOMPARE(tile.alpha(), 255);
    QVERIFY(tile.blue() > 150 && tile.red() < 100);
    const QColor stroke = at(19, 32);  // the play mark's upright
    QVERIFY(stroke.red() > 200 && stroke.green() > 200 && stroke.blue() > 200);
  }

  void iconOffersTheSizesDesktopsUse() {
    const QList<QSize> sizes = identity::ProductIcon().availableSizes();
    for (int size : {16, 24, 32, 48, 64, 128, 256}) QVERIFY(sizes.contains(QSize(size, size)));
  }
};

}  // namespace tarnwick::testing

QTEST_MAIN(tarnwick::testing::ProductIconTest)
#include "product_icon_test.moc"
