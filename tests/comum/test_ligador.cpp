/*
 * Checks how widgets that carry an operation name and an argument string as dynamic properties get
 * connected to slots of a target object, found by name at run time. Tela builds such widgets,
 * ligar_acoes connects them to an Alvo, and simulated input then makes Alvo record each call as
 * text. Comparing that record shows the order of the calls and how each argument was converted.
 */
#include "comum/botoes.h"
#include "comum/ligador.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The slots are looked up by name, so they need Q_OBJECT and the moc output included at the end of
// the file.
class Alvo : public QObject {
    Q_OBJECT
public:
    QStringList chamadas;
public Q_SLOTS:
    void mudar_tela(const QString& id) { chamadas << QStringLiteral("mudar_tela:") + id; }
    void ag_mudar_mes(int delta) { chamadas << QStringLiteral("mes:") + QString::number(delta); }
    void lembrar(bool ativo) { chamadas << QStringLiteral("lembrar:") + (ativo ? "1" : "0"); }
    void salvar(const QString& a, const QString& b) { chamadas << QStringLiteral("salvar:") + a + "," + b; }
    void limitar(QWidget* w, int n) { chamadas << QStringLiteral("limitar:") + w->objectName() + "," + QString::number(n); }
    // Throws before recording anything, so this call leaves no trace in chamadas.
    void falha() { throw std::runtime_error("disco cheio"); }
};

// A small screen built in code, as a layout file would declare it.
struct Tela {
    QWidget raiz;
    // The widgets are children of raiz, which deletes them when the Tela is destroyed.
    QPushButton* btn = new QPushButton(&raiz);
    QLineEdit* busca = new QLineEdit(&raiz);
    QCheckBox* chk = new QCheckBox(&raiz);
    comum::LabelButton* lbl = new comum::LabelButton(&raiz);
    QPushButton* salvar = new QPushButton(&raiz);
    QPushButton* mes = new QPushButton(&raiz);
    QPushButton* falha = new QPushButton(&raiz);
    Tela() {
        raiz.setProperty("eh_tela", true);
        busca->setObjectName(QStringLiteral("inp_busca"));
        btn->setProperty("acao", QStringLiteral("mudar_tela"));
        btn->setProperty("acao_args", QStringLiteral("agendapage"));
        busca->setProperty("acao", QStringLiteral("mudar_tela"));
        // "@" stands for the value the event brings: the typed text here, the checked state for
        // the check box below.
        busca->setProperty("acao_args", QStringLiteral("@"));
        chk->setProperty("acao", QStringLiteral("lembrar"));
        chk->setProperty("acao_args", QStringLiteral("@"));
        lbl->setProperty("acao", QStringLiteral("limitar"));
        // "|" separates arguments. "&inp_busca" passes the widget with that object name, while
        // "#inp_busca" further down passes its current text; the "2" reaches the slot as an int.
        lbl->setProperty("acao_args", QStringLiteral("&inp_busca|2"));
        salvar->setProperty("acao", QStringLiteral("salvar"));
        salvar->setProperty("acao_args", QStringLiteral("#inp_busca|fixo"));
        mes->setProperty("acao", QStringLiteral("ag_mudar_mes"));
        mes->setProperty("acao_args", QStringLiteral("-1"));
        falha->setProperty("acao", QStringLiteral("falha"));
        lbl->resize(50, 20);
    }
};

TEST(Ligador, CadaEventoChamaSuaOperacaoComArgumentosConvertidos) {
    Tela t;
    Alvo alvo;
    // The result counts the connections made, one for each of the seven widgets with an "acao"
    // property.
    EXPECT_EQ(comum::ligar_acoes(&t.raiz, &alvo), 7);

    t.btn->click();
    // Setting the text calls nothing by itself; the Return key triggers the operation.
    t.busca->setText(QStringLiteral("José"));
    QTest::keyClick(t.busca, Qt::Key_Return);
    t.chk->setChecked(true);
    QTest::mouseClick(t.lbl, Qt::LeftButton, {}, QPoint(5, 5));
    t.salvar->click();
    t.mes->click();
    t.falha->click();  // the failure is printed, never escapes

    EXPECT_EQ(alvo.chamadas, (QStringList{
                                 QStringLiteral("mudar_tela:agendapage"),
                                 QStringLiteral("mudar_tela:José"),
                                 QStringLiteral("lembrar:1"),
                                 QStringLiteral("limitar:inp_busca,2"),
                                 QStringLiteral("salvar:José,fixo"),
                                 QStringLiteral("mes:-1"),
                             }));
}

TEST(Ligador, LigarDuasVezesNaoDuplica) {
    Tela t;
    Alvo alvo;
    comum::ligar_acoes(&t.raiz, &alvo);
    // Widgets already connected are skipped and not counted; a second connection would make the
    // single click below record two calls.
    EXPECT_EQ(comum::ligar_acoes(&t.raiz, &alvo), 0);
    t.btn->click();
    EXPECT_EQ(alvo.chamadas.size(), 1);
}

TEST(Ligador, OperacaoInexistenteNaoDerruba) {
    Alvo alvo;
    EXPECT_FALSE(comum::invocar(&alvo, QStringLiteral("nao_existe"), {}));
    // The slot exists but takes one argument, so an empty list matches no call and the result is
    // false.
    EXPECT_FALSE(comum::invocar(&alvo, QStringLiteral("mudar_tela"), {}));
}

}  // namespace

#include "test_ligador.moc"
