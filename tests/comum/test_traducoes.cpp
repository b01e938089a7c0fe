// Qt's own texts in Brazilian Portuguese: its dialogs and a text field's context menu, once
// the programs' start has installed the translations.
#include "comum/inicio.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

TEST(TraducoesQt, DialogosEMenusEmPortugues) {
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(comum::instalar_traducoes_qt()) << "qtbase_pt_BR.qm not found (package qt6-translations-l10n)";
    // Mapped, not read: nothing a start would notice.
    EXPECT_LT(t.elapsed(), 50);

    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Abrir"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Procurar em:"));
    // What a right click on a text field offers.
    QLineEdit campo;
    campo.setText(QStringLiteral("texto"));
    campo.selectAll();
    const std::unique_ptr<QMenu> menu(campo.createStandardContextMenu());
    QStringList textos;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator()) textos << a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(textos.contains(QStringLiteral("Copiar"))) << textos.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("Colar"))) << textos.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(textos.contains(QStringLiteral("Copy")));
}
