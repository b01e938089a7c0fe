/*
 * Opens the app's message popups and checks their size, their content and how they close: the
 * alert by its OK button, the error and info popups by a click outside. Each call returns the open
 * popup, and the tests read that pointer again after closing, so closing must not destroy the
 * object at once.
 */
#include "apoio_shell.h"

#include <QPushButton>
#include <QTest>

namespace {

TEST(Popups, AlertaTemOKENaoBloqueia) {
    AppTeste t;
    MainApp& app = t.iniciar();
    QWidget* p = app._alert(QStringLiteral("Ficha"), QStringLiteral("Informe o nome do paciente."));
    // The call returned at once: the popup is open.
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->size(), QSize(420, 240));
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Ficha"));
    auto* ok = p->findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(ok->height(), 44);
    const auto rotulos = p->findChildren<QLabel*>();
    // The message may sit in any of the popup's labels, so all are searched.
    EXPECT_TRUE(std::any_of(rotulos.begin(), rotulos.end(),
                            [](QLabel* l) { return l->text() == QStringLiteral("Informe o nome do paciente."); }));
    ok->click();
    EXPECT_FALSE(p->isVisible());
}

TEST(Popups, ErroEInfoFechamComCliqueFora) {
    AppTeste t;
    MainApp& app = t.iniciar();
    for (int i = 0; i < 2; ++i) {
        QWidget* p = i == 0 ? app._popup_erro(QStringLiteral("Erro"), QStringLiteral("Falha\nna segunda linha"))
                            : app._popup_info(QStringLiteral("Orçamento"), QStringLiteral("Salvo."));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(p->size(), QSize(420, 220));
        EXPECT_TRUE(p->findChildren<QPushButton*>().isEmpty());
        // A click inside keeps it open, one outside closes it.
        QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(200, 150));
        EXPECT_TRUE(p->isVisible());
        // Positions count from the popup's own corner: in 420 by 220, (200, 150) is inside and
        // (-30, -30) outside.
        QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(-30, -30));
        EXPECT_FALSE(p->isVisible());
    }
}

}  // namespace
