// The chart pictures: a tooth (or an end point of the child arch) under every point of the
// tooth tables, and nothing drawn in the corners.

#include "apoio.h"
#include "clinica_desktop/odonto_geometria.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(ImagensArcadas, DenteEmCadaPontoDaTabela) {
    for (const auto& [modo, arquivo] : {std::pair{"adulto", "arcada_adulta.png"}, std::pair{"infantil", "arcada_infantil.png"}}) {
        SCOPED_TRACE(arquivo);
        const QImage img(QDir(apoio::recursos_fonte()).filePath(QStringLiteral("imagens_odonto/") + QLatin1String(arquivo)));
        ASSERT_FALSE(img.isNull());
        EXPECT_TRUE(img.hasAlphaChannel());
        for (const QPoint canto : {QPoint(0, 0), QPoint(img.width() - 1, img.height() - 1)})
            EXPECT_EQ(img.pixelColor(canto).alpha(), 0);
        for (bool superior : {true, false}) {
            for (const auto& p : odonto::tabela(QString::fromLatin1(modo), superior)) {
                const QPoint ponto(qRound(p.x * img.width()), qRound((1.0 - p.y) * img.height()));
                // Drawn and opaque at the point and a few pixels around it.
                for (const QPoint d : {QPoint(0, 0), QPoint(-4, 0), QPoint(4, 0), QPoint(0, -4), QPoint(0, 4)})
                    EXPECT_EQ(img.pixelColor(ponto + d).alpha(), 255) << p.codigo;
            }
        }
    }
}

}  // namespace
