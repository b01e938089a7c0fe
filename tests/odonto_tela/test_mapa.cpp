// The chart on the real screen: fitting at any window size, mode switch, markers shown or
// hidden, hover, and a missing picture.

#include "acessivel.h"
#include "apoio_odonto.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <cmath>

namespace {

// Checks, in Qt's own frame, that the picture fills the largest centred rectangle of its
// aspect inside the area, that each marker's box is centred on its tooth point, each label
// sits over its marker, and the rails lie under the chart.
void conferir_encaixe(const Odonto& o, const char* quando) {
    SCOPED_TRACE(quando);
    QWidget* janela = o.app->janela();
    auto em_janela = [&](QWidget* w) { return QRect(w->mapTo(janela, QPoint()), w->size()); };
    auto* img = o.w<QLabel>("img_mapa");
    const QSize natural = img->pixmap().size();
    ASSERT_FALSE(natural.isEmpty());
    const QRect area = em_janela(o.w("mapa_area"));
    const QRect mapa = em_janela(img);
    const double escala = std::min(double(area.width()) / natural.width(), double(area.height()) / natural.height());
    EXPECT_NEAR(mapa.width(), natural.width() * escala, 1.0);
    EXPECT_NEAR(mapa.height(), natural.height() * escala, 1.0);
    EXPECT_NEAR(mapa.center().x(), area.center().x(), 1.0);
    EXPECT_NEAR(mapa.center().y(), area.center().y(), 1.0);
    EXPECT_EQ(em_janela(o.w("overlay_container")), mapa);
    EXPECT_EQ(em_janela(o.w("mapa_frame")), mapa);

    ASSERT_EQ(o.app->_odo_hotspots.size(), o.marcadores().size());
    for (const auto& h : o.app->_odo_hotspots) {
        const QRect caixa = em_janela(h.marcador);
        // Tooth point in Qt's frame: y measured from the chart's top edge.
        const double px = mapa.x() + h.nx * mapa.width();
        const double py = mapa.y() + (1.0 - h.ny) * mapa.height();
        EXPECT_NEAR(caixa.x() + caixa.width() / 2.0, px, 1.0) << h.codigo.toStdString();
        EXPECT_NEAR(caixa.y() + caixa.height() / 2.0, py, 1.0) << h.codigo.toStdString();
        const QRect rotulo = em_janela(h.rotulo);
        EXPECT_GT(rotulo.width(), 1) << h.codigo.toStdString();
        EXPECT_NEAR(rotulo.center().x(), caixa.center().x(), 1.0) << h.codigo.toStdString();
        // Its bottom edge 8 above the marker's centre.
        EXPECT_NEAR(rotulo.y() + rotulo.height(), caixa.y() + caixa.height() / 2.0 - 8, 1.0) << h.codigo.toStdString();
    }
    const QRect topo = em_janela(o.w("rail_top"));
    const QRect baixo = em_janela(o.w("rail_bottom"));
    EXPECT_EQ(topo.y(), mapa.y() + mapa.height() + 8);
    EXPECT_EQ(baixo.y(), topo.y() + topo.height() + 8);
    EXPECT_EQ(topo.height(), 26);
    // The rail's own width, or more when even the smallest buttons need more room.
    const int n = static_cast<int>(o.w("rail_top")->findChildren<QPushButton*>().size());
    const int botao = o.w("rail_top")->findChildren<QPushButton*>().first()->width();
    EXPECT_EQ(topo.width(), std::max({200, mapa.width() - 12, n * botao + (n - 1) * 4}));
    EXPECT_EQ(baixo.width(), topo.width());
    EXPECT_NEAR(topo.center().x(), mapa.center().x(), 1.0);
    // Both rails must stay inside the screen's chart zone, so they are seen.
    QWidget* zona = o.w("mapa_zona");
    EXPECT_LE(baixo.y() + baixo.height(), em_janela(zona).bottom() + 1);
}

TEST(MapaOdonto, EncaixeEmQualquerTamanhoDeJanela) {
    Odonto o;
    EXPECT_EQ(o.app->tela_atual(), QStringLiteral("odontogramapage"));
    EXPECT_EQ(o.marcadores().size(), 28);
    conferir_encaixe(o, "inicio");
    for (const QSize tamanho : {QSize(1180, 760), QSize(960, 620), QSize(1400, 900), QSize(300, 200)}) {
        o.app->janela()->resize(tamanho);
        apoio::esperar(150);  // the second pass runs 0.12 s after the resize
        conferir_encaixe(o, qPrintable(QStringLiteral("%1x%2").arg(tamanho.width()).arg(tamanho.height())));
    }
}

TEST(MapaOdonto, RedimensionarEncaixaAgoraEDeNovoDepois) {
    Odonto o;
    // The window is maximised 0.3 s after start, and that resize places the markers again
    // 0.12 s later: both must be over before a marker is moved by hand.
    ASSERT_TRUE(QTest::qWaitFor([&] { return o.app->janela()->isMaximized(); }, 5000));
    apoio::esperar(200);
    // Move a marker away: a resize must put it back at once, and a later stray move is
    // corrected by the second pass.
    auto* m = o.marcador(QStringLiteral("11"));
    const QPoint certo = m->pos();
    m->move(0, 0);
    QElapsedTimer desde_o_resize;
    desde_o_resize.start();
    o.app->_on_window_resize();
    EXPECT_EQ(m->pos(), certo);
    m->move(0, 0);
    apoio::esperar(20);
    // "Not yet" can only be seen when the test got the processor back before the second
    // pass was due (a loaded machine may keep it away longer).
    if (desde_o_resize.elapsed() < 100) {
        EXPECT_EQ(m->pos(), QPoint(0, 0));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return m->pos() == certo; }, 2000));
}

TEST(MapaOdonto, TrocaDeArcada) {
    Odonto o;
    struct Caso {
        const char* modo;
        const char* esperado;
        int marcadores;
        int por_trilho;
        const char* titulo;
        const char* imagem;
    };
    const Caso casos[] = {
        {"infantil", "infantil", 24, 12, "Arcada Infantil", "imagens_odonto/arcada_infantil.png"},
        {"Infantil", "adulto", 28, 14, "Arcada Adulta", "imagens_odonto/arcada_adulta.png"},
        {"infantil", "infantil", 24, 12, "Arcada Infantil", "imagens_odonto/arcada_infantil.png"},
        {"", "adulto", 28, 14, "Arcada Adulta", "imagens_odonto/arcada_adulta.png"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modo);
        o.app->set_mapa(QString::fromLatin1(c.modo));
        apoio::esperar(30);
        EXPECT_EQ(o.app->mapa_modo, QString::fromLatin1(c.esperado));
        EXPECT_EQ(o.marcadores().size(), c.marcadores);
        EXPECT_EQ(o.w("overlay_container")->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size(), c.marcadores);
        EXPECT_EQ(o.w("rail_top")->findChildren<QPushButton*>().size(), c.por_trilho);
        EXPECT_EQ(o.w("rail_bottom")->findChildren<QPushButton*>().size(), c.por_trilho);
        EXPECT_EQ(o.w<QLabel>("lbl_mode_title")->text(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(o.w("img_mapa")->property("source").toString(), QString::fromLatin1(c.imagem));
        EXPECT_EQ(o.w<QPushButton>("btn_odo_infantil")->isChecked(), QLatin1String(c.esperado) == "infantil");
        conferir_encaixe(o, c.modo);
    }
    // The child chart's extra points and marker sizes.
    o.app->set_mapa(QStringLiteral("infantil"));
    apoio::esperar(30);
    EXPECT_EQ(o.marcador(QStringLiteral("S-ExtE"))->size(), QSize(26, 26));
    EXPECT_EQ(o.marcador(QStringLiteral("51"))->size(), QSize(24, 24));
    EXPECT_EQ(o.marcador(QStringLiteral("55"))->size(), QSize(28, 28));
    EXPECT_EQ(o.marcador(QStringLiteral("55"))->base_d(), 12.0);
    EXPECT_EQ(o.marcador(QStringLiteral("55"))->hover_extra(), 4.0);
}

TEST(MapaOdonto, MarcadoresEscondidosAindaAbremODente) {
    Odonto o;
    o.app->toggle_hotspots(false);
    for (auto* m : o.marcadores()) EXPECT_FALSE(m->indicator_visible());
    // Labels and rail buttons stay.
    EXPECT_TRUE(o.w("overlay_container")->findChild<QLabel*>(QStringLiteral("odo_rotulo_36"))->isVisible());
    EXPECT_TRUE(o.w("rail_top")->isVisible());
    // A mode switch builds its markers hidden too.
    o.app->set_mapa(QStringLiteral("infantil"));
    for (auto* m : o.marcadores()) EXPECT_FALSE(m->indicator_visible());
    o.app->set_mapa(QStringLiteral("adulto"));
    apoio::esperar(30);

    auto* m = o.marcador(QStringLiteral("36"));
    QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(2, 2));  // a corner of the box, off the circle
    apoio::esperar(10);
    QDialog* p = o.popup_dente();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Dente 36"));
    p->reject();
    apoio::esperar(10);

    // A rail button opens its tooth too.
    auto* botao = o.w("rail_bottom")->findChild<QPushButton*>(QStringLiteral("odo_trilho_47"));
    ASSERT_NE(botao, nullptr);
    botao->click();
    apoio::esperar(10);
    ASSERT_NE(o.popup_dente(), nullptr);
    EXPECT_EQ(o.popup_dente()->windowTitle(), QStringLiteral("Dente 47"));
    o.popup_dente()->reject();
    apoio::esperar(10);

    o.app->toggle_hotspots(true);
    for (auto* m2 : o.marcadores()) EXPECT_TRUE(m2->indicator_visible());
}

TEST(MapaOdonto, PonteiroSobreUmMarcador) {
    Odonto o;
    auto* alvo = o.marcador(QStringLiteral("14"));
    QWidget* camada = o.w("overlay_container");
    const QPoint local = alvo->geometry().topLeft() + QPoint(1, 1);  // the box, not the circle
    QMouseEvent mover(QEvent::MouseMove, QPointF(local), QPointF(camada->mapToGlobal(local)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(camada, &mover);
    for (auto* m : o.marcadores()) EXPECT_EQ(m->hovered(), m == alvo) << m->objectName().toStdString();
    EXPECT_EQ(alvo->diametro(), 16.0);

    const QPoint fora(2, 2);
    QMouseEvent sair(QEvent::MouseMove, QPointF(fora), QPointF(camada->mapToGlobal(fora)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(camada, &sair);
    for (auto* m : o.marcadores()) EXPECT_FALSE(m->hovered());
}

TEST(MapaOdonto, SemImagemDaArcada) {
    Odonto o(false);
    o.base.remover(QStringLiteral("imagens_odonto/arcada_adulta.png"));
    testing::internal::CaptureStdout();
    o.iniciar();
    o.app->set_mapa(QStringLiteral("adulto"));
    o.app->janela()->resize(960, 620);
    apoio::esperar(150);
    const std::string saida = testing::internal::GetCapturedStdout();
    EXPECT_NE(saida.find("[ODO] Imagem do odontograma não encontrada"), std::string::npos) << saida;
    // A screen reader says what the area shows instead of the picture.
    EXPECT_EQ(apoio::nome_acessivel(o.w("img_mapa")), QStringLiteral("Imagem do odontograma não encontrada"));
    // The markers exist, and the child picture still works.
    EXPECT_EQ(o.marcadores().size(), 28);
    o.app->set_mapa(QStringLiteral("infantil"));
    apoio::esperar(30);
    conferir_encaixe(o, "infantil sem a adulta");
    EXPECT_EQ(apoio::nome_acessivel(o.w("img_mapa")), QStringLiteral("Imagem da arcada"));
}

}  // namespace
