#include "clinica_desktop/telas/agenda/tela_agenda.h"

#include "clinica_desktop/agenda.h"
#include "clinica_desktop/cadastros.h"
#include "clinica_desktop/core/indice_agenda.h"
#include "clinica_desktop/core/mensagens.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/storage_ficha.h"
#include "clinica_desktop/core/telefone_br.h"
#include "clinica_desktop/core/trava.h"
#include "clinica_desktop/dados/clinica.h"
#include "clinica_desktop/dialogos/dialogo_agenda.h"
#include "clinica_desktop/dialogos/dialogo_conflito.h"
#include "clinica_desktop/dialogos/dialogo_escolha.h"
#include "clinica_desktop/dialogos/dialogo_remarcar.h"
#include "clinica_desktop/listas_ui.h"
#include "clinica_desktop/telas/apoio.h"
#include "clinica_desktop/telas/contexto.h"
#include "clinica_desktop/telas/whatsapp.h"
#include "comum/ligador.h"
#include "comum/log.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace telas {

namespace {

const QString kTelaAgenda = QStringLiteral("agendapage");
using apoio::kSemPaciente;

QString cor_css(double r, double g, double b, double a) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRound(r * 255))
        .arg(qRound(g * 255))
        .arg(qRound(b * 255))
        .arg(qRound(a * 255));
}

using listas_ui::botao_plano;

// Reports the focus changes of the hour and minute inputs to the operation their layout
// names in the property "acao_foco" (one input can bind only one operation through "acao",
// which the digit limit already takes).
class FiltroFoco : public QObject {
public:
    FiltroFoco(QLineEdit* campo, QObject* app) : QObject(campo), m_campo(campo), m_app(app) {}

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (obj == m_campo && (ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut)) {
            const QString acao = m_campo->property("acao_foco").toString();
            if (!acao.isEmpty()) {
                try {
                    comum::invocar(m_app, acao,
                                   {QVariant::fromValue<QWidget*>(m_campo), ev->type() == QEvent::FocusIn});
                } catch (const std::exception& e) {
                    comum::log_linha(QStringLiteral("[ERRO] %1: %2").arg(acao, QString::fromUtf8(e.what())));
                }
            }
        }
        return QObject::eventFilter(obj, ev);
    }

private:
    QLineEdit* m_campo;
    QObject* m_app;
};

QString contagem_texto(int n) {
    return n == 1 ? QStringLiteral("1 agendamento") : QStringLiteral("%1 agendamentos").arg(n);
}

// Roles of a row of the day list: the patient's folder, then what finds the appointment
// again in the record (time and note as stored) and the name shown.
constexpr int kPapelSlug = Qt::UserRole;
constexpr int kPapelHora = Qt::UserRole + 2;
constexpr int kPapelObs = Qt::UserRole + 3;
constexpr int kPapelNome = Qt::UserRole + 4;
constexpr int kPapelTelefone = Qt::UserRole + 5;
constexpr int kPapelConfirmado = Qt::UserRole + 6;

// The appointment of the day list's selected row.
struct ConsultaEscolhida {
    QString slug, nome, hora, obs;
    QString telefone;
    bool confirmado = false;
};
std::optional<ConsultaEscolhida> consulta_escolhida(QListWidget* lista) {
    if (!lista) return std::nullopt;
    const QList<QListWidgetItem*> sel = lista->selectedItems();
    if (sel.size() != 1 || sel.first()->data(kPapelSlug).toString().isEmpty()) return std::nullopt;
    const QListWidgetItem* item = sel.first();
    return ConsultaEscolhida{item->data(kPapelSlug).toString(),     item->data(kPapelNome).toString(),
                             item->data(kPapelHora).toString(),     item->data(kPapelObs).toString(),
                             item->data(kPapelTelefone).toString(), item->data(kPapelConfirmado).toBool()};
}

// The appointment is no longer in the record (cancelled or moved elsewhere meanwhile).
class ConsultaAusente : public core::ErroArquivo {
public:
    using core::ErroArquivo::ErroArquivo;
};

// A dynamic property the stylesheet reads, applied at once.
void definir_estilo(QWidget* w, const char* propriedade, const QVariant& valor) {
    if (w->property(propriedade) == valor) return;
    w->setProperty(propriedade, valor);
    w->style()->unpolish(w);
    w->style()->polish(w);
}

const QString kTituloAgenda = QStringLiteral("Agenda");

}  // namespace

TelaAgenda::TelaAgenda(Contexto& ctx, QObject* parent) : QObject(parent), m_ctx(ctx) {}

template <typename T>
T* TelaAgenda::widget(const QString& id) const {
    return qobject_cast<T*>(m_ctx._w(kTelaAgenda, id));
}

const indice_agenda::Indice& TelaAgenda::indice(bool ler) {
    if (!ler) {
        if (const indice_agenda::Indice* como_esta = m_ctx.pacientes_e_consultas_como_estao()) return *como_esta;
    }
    return m_ctx._ag_indice_atualizado();
}

void TelaAgenda::preparar() {
    if (!m_ctx.tela(kTelaAgenda)) return;
    const QDate hoje = QDate::currentDate();
    _mes = hoje.month();
    _ano = hoje.year();
    // The day list opens on today's appointments.
    if (!_dia_lista.isValid()) _dia_lista = hoje;
    desenhar_calendario();

    // The month's marks and the day list follow the records each time the screen is shown
    // (another computer or the patient form may have changed them meanwhile).
    if (QWidget* pagina = m_ctx.tela(kTelaAgenda)) {
        pagina->installEventFilter(new apoio::AoMostrar(pagina, [this] {
            adotar_paciente();
            m_ctx._ag_indice_atualizado();
            desenhar_marcas(false);
            desenhar_lista_dia(false);
        }));
    }
    if (auto* lista = widget<QListWidget>(QStringLiteral("ag_lista_dia"))) {
        // Choosing a row (click, or Enter on the current one) makes its patient the agenda's.
        auto escolher = [this](QListWidgetItem* item) {
            const QString slug = item ? item->data(kPapelSlug).toString() : QString();
            if (!slug.isEmpty()) escolher_paciente(slug);
        };
        connect(lista, &QListWidget::itemClicked, this, escolher);
        connect(lista, &QListWidget::itemActivated, this, escolher);
        // A screen reader's action on a row selects it without a click: a row that becomes
        // selected, however, chooses its patient too.
        connect(lista, &QListWidget::itemSelectionChanged, this, [this, lista, escolher] {
            const QList<QListWidgetItem*> sel = lista->selectedItems();
            if (sel.size() == 1) escolher(sel.first());
            atualizar_acoes_dia();
        });
    }

    // The time the save control passes is shown beside the inputs as the user types; with
    // both inputs empty it stays empty, so a forgotten time is refused instead of becoming
    // midnight.
    auto* hh = widget<QLineEdit>(QStringLiteral("ag_inp_hh"));
    auto* mm = widget<QLineEdit>(QStringLiteral("ag_inp_mm"));
    auto* previa = widget<QLabel>(QStringLiteral("ag_lbl_hora"));
    for (QLineEdit* campo : {hh, mm}) {
        if (!campo) continue;
        campo->installEventFilter(new FiltroFoco(campo, m_ctx.alvo_das_acoes()));
        if (previa && hh && mm) {
            connect(campo, &QLineEdit::textChanged, previa, [hh, mm, previa] {
                const bool vazio = hh->text().trimmed().isEmpty() && mm->text().trimmed().isEmpty();
                previa->setText(vazio ? QString() : agenda::hora_dos_campos(hh->text(), mm->text()));
            });
        }
        // An hour above 23 or a minute above 59 shows as wrong while it is typed; the save
        // refuses it with the valid range.
        const bool eh_hora = campo == hh;
        connect(campo, &QLineEdit::textChanged, campo, [campo, eh_hora] {
            const bool fora = agenda::fora_do_intervalo(campo->text(), eh_hora ? 23 : 59);
            definir_estilo(campo, "fora_do_intervalo", fora);
            campo->setToolTip(fora ? (eh_hora ? QStringLiteral("A hora vai de 00 a 23.")
                                              : QStringLiteral("O minuto vai de 00 a 59."))
                                   : QString());
        });
    }
}

void TelaAgenda::desenhar_calendario() {
    auto* grade_w = widget<QWidget>(QStringLiteral("ag_grid_cal"));
    auto* titulo = widget<QLabel>(QStringLiteral("ag_lbl_mes_ano"));
    if (!grade_w || !titulo || !_mes || !_ano) return;
    const int mes = *_mes;
    const int ano = *_ano;
    titulo->setText(agenda::titulo_mes(mes, ano));

    // A grid never forgets its row count, so each month gets a new one with the spacing and
    // margins the layout file gave the old one.
    int esp_h = 6, esp_v = 6;
    QMargins margens;
    if (auto* antiga = qobject_cast<QGridLayout*>(grade_w->layout())) {
        esp_h = antiga->horizontalSpacing();
        esp_v = antiga->verticalSpacing();
        margens = antiga->contentsMargins();
    }
    if (QLayout* antiga = grade_w->layout()) {
        while (QLayoutItem* item = antiga->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->setObjectName(QString());  // no longer found by its id
                w->deleteLater();
            }
            delete item;
        }
        delete antiga;
    }
    auto* grade = new QGridLayout(grade_w);
    for (int c = 0; c < 7; ++c) grade->setColumnStretch(c, 1);
    grade->setHorizontalSpacing(esp_h);
    grade->setVerticalSpacing(esp_v);
    grade->setContentsMargins(margens);

    for (int c = 0; c < 7; ++c) {
        auto* cab = new QLabel(agenda::DIAS_SEMANA[static_cast<size_t>(c)], grade_w);
        cab->setObjectName(QStringLiteral("ag_cab_%1").arg(c));
        cab->setAlignment(Qt::AlignCenter);
        cab->setFixedHeight(26);
        cab->setStyleSheet(QStringLiteral("color: %1; background: transparent; font-weight: bold;")
                               .arg(cor_css(0.85, 0.85, 0.85, 1)));
        grade->addWidget(cab, 0, c);
    }

    const QDate hoje = QDate::currentDate();
    const bool mes_atual = hoje.month() == mes && hoje.year() == ano;
    const auto semanas = agenda::grade_mes(ano, mes);
    for (size_t l = 0; l < semanas.size(); ++l) {
        for (int c = 0; c < 7; ++c) {
            const int dia = semanas[l][static_cast<size_t>(c)];
            const int linha = static_cast<int>(l) + 1;
            if (dia == 0) {
                auto* vazio = new QLabel(grade_w);
                vazio->setFixedHeight(40);
                vazio->setStyleSheet(QStringLiteral("background: transparent;"));
                grade->addWidget(vazio, linha, c);
                continue;
            }
            const bool eh_hoje = mes_atual && dia == hoje.day();
            auto* b = botao_plano(QString::number(dia), 40, eh_hoje ? "hoje" : "dia", grade_w);
            b->setObjectName(QStringLiteral("ag_dia_%1").arg(dia));
            b->setProperty("hoje", eh_hoje);
            const bool escolhido = _dia_lista == QDate(ano, mes, dia);
            b->setProperty("escolhido", escolhido);
            if (escolhido) b->setAccessibleDescription(QStringLiteral("Dia escolhido"));
            b->setAccessibleName(QStringLiteral("Dia %1").arg(dia));
            connect(b, &QPushButton::clicked, this, [this, dia] { clicar_dia(dia); });
            grade->addWidget(b, linha, c);
        }
    }
    desenhar_marcas();
}

void TelaAgenda::desenhar_marcas(bool ler) {
    QWidget* pagina = m_ctx.tela(kTelaAgenda);
    auto* grade = widget<QWidget>(QStringLiteral("ag_grid_cal"));
    if (!pagina || !grade || !_mes || !_ano) return;
    // Out of view (start-up, the consulting rooms) nothing is read; the screen's showing does it.
    if (!pagina->isVisible()) {
        m_marcas_pendentes = true;
        return;
    }
    m_marcas_pendentes = false;
    const auto contagem = indice(ler).contagem_do_mes(*_ano, *_mes);
    for (int dia = 1; dia <= 31; ++dia) {
        auto* b = grade->findChild<QPushButton*>(QStringLiteral("ag_dia_%1").arg(dia), Qt::FindDirectChildrenOnly);
        if (!b) continue;
        const int n = contagem[static_cast<size_t>(dia)];
        b->setProperty("agendamentos", n);
        b->setAccessibleName(n ? QStringLiteral("Dia %1, %2").arg(dia).arg(contagem_texto(n)) : QStringLiteral("Dia %1").arg(dia));
        b->setToolTip(n ? contagem_texto(n) : QString());
        auto* marca = b->findChild<QLabel*>(QStringLiteral("ag_marca_dia"), Qt::FindDirectChildrenOnly);
        if (!n) {
            if (marca) marca->hide();
            continue;
        }
        if (!marca) {
            // A small badge in the button's lower right corner, below the number's line;
            // clicks go through to the day.
            marca = new QLabel(b);
            marca->setObjectName(QStringLiteral("ag_marca_dia"));
            marca->setAttribute(Qt::WA_TransparentForMouseEvents);
            marca->setAlignment(Qt::AlignCenter);
            auto* lay = new QGridLayout(b);
            lay->setContentsMargins(0, 0, 2, 2);
            lay->addWidget(marca, 0, 0, Qt::AlignBottom | Qt::AlignRight);
        }
        marca->setText(n > 99 ? QStringLiteral("99+") : QString::number(n));
        marca->show();
    }
}

void TelaAgenda::desenhar_lista_dia(bool ler) {
    auto* lista = widget<QListWidget>(QStringLiteral("ag_lista_dia"));
    auto* titulo = widget<QLabel>(QStringLiteral("ag_lbl_dia"));
    if (!lista || !_dia_lista.isValid()) return;
    const auto consultas = indice(ler).do_dia(_dia_lista);
    const QString data = _dia_lista.toString(QStringLiteral("dd/MM/yyyy"));
    if (titulo) titulo->setText(QStringLiteral("Agenda de %1").arg(data));
    int confirmados = 0;
    for (const indice_agenda::Consulta& c : consultas) confirmados += c.confirmado ? 1 : 0;
    if (auto* contagem = widget<QLabel>(QStringLiteral("ag_lbl_contagem_dia")))
        contagem->setText(agenda::resumo_dia(static_cast<int>(consultas.size()), confirmados));
    // The day's title takes the place of the hint, which the smallest window has no room for.
    if (auto* dica = widget<QWidget>(QStringLiteral("ag_lbl_dica_cal"))) dica->hide();
    lista->clear();
    if (consultas.isEmpty()) {
        auto* vazio = new QListWidgetItem(QStringLiteral("Nenhum agendamento neste dia."), lista);
        vazio->setFlags(Qt::ItemIsEnabled);
        vazio->setData(Qt::UserRole + 1, QStringLiteral("vazio"));
        atualizar_acoes_dia();
        return;
    }
    for (const indice_agenda::Consulta& c : consultas) {
        QString texto = c.hora.isEmpty() ? QStringLiteral("--:--") : c.hora;
        texto += QStringLiteral("  ") + c.nome;
        if (!c.obs.isEmpty()) texto += QStringLiteral(" — ") + c.obs;
        // A confirmed appointment carries a check mark and its own colour; screen readers
        // read "confirmado" after the line.
        if (c.confirmado) texto = QStringLiteral("✓ ") + texto;
        auto* item = new QListWidgetItem(texto, lista);
        item->setData(kPapelSlug, c.slug);
        item->setData(kPapelHora, c.hora);
        item->setData(kPapelObs, c.obs);
        item->setData(kPapelNome, c.nome);
        item->setData(kPapelTelefone, c.telefone);
        item->setData(kPapelConfirmado, c.confirmado);
        item->setData(Qt::AccessibleTextRole, c.confirmado ? texto.mid(2) + QStringLiteral(", confirmado") : texto);
        if (c.confirmado) item->setForeground(QColor(0x7e, 0xe0, 0x9c));
        // The row is cut at the list's edge: the whole line on hover.
        item->setToolTip(c.confirmado ? texto + QStringLiteral(" (confirmado)") : texto);
    }
    atualizar_acoes_dia();
}

void TelaAgenda::marcar_dia_escolhido() {
    auto* grade = widget<QWidget>(QStringLiteral("ag_grid_cal"));
    if (!grade || !_mes || !_ano) return;
    for (int dia = 1; dia <= 31; ++dia) {
        auto* b = grade->findChild<QPushButton*>(QStringLiteral("ag_dia_%1").arg(dia), Qt::FindDirectChildrenOnly);
        if (!b) continue;
        const bool escolhido = _dia_lista == QDate(*_ano, *_mes, dia);
        definir_estilo(b, "escolhido", escolhido);
        b->setAccessibleDescription(escolhido ? QStringLiteral("Dia escolhido") : QString());
    }
}

void TelaAgenda::atualizar_acoes_dia() {
    const auto c = consulta_escolhida(widget<QListWidget>(QStringLiteral("ag_lista_dia")));
    const bool ha = c.has_value();
    for (const char* id : {"ag_btn_remarcar", "ag_btn_cancelar_consulta"}) {
        if (auto* b = widget<QWidget>(QString::fromLatin1(id))) b->setEnabled(ha);
    }
    const QString escolha = QStringLiteral("Escolha um agendamento na lista do dia");
    if (auto* b = widget<QPushButton>(QStringLiteral("ag_btn_confirmado"))) {
        b->setEnabled(ha);
        // Pressed in while the chosen appointment is confirmed; a click changes it.
        b->setChecked(ha && c->confirmado);
        b->setToolTip(!ha ? escolha
                          : c->confirmado ? QStringLiteral("%1 já confirmou; clique para desfazer a marca").arg(c->nome)
                                          : QStringLiteral("Marcar que %1 confirmou a consulta").arg(c->nome));
    }
    if (auto* b = widget<QPushButton>(QStringLiteral("ag_btn_whatsapp"))) {
        // Enabled for every chosen row: without a usable number the click says why, and the
        // tooltip says it before.
        b->setEnabled(ha);
        if (!ha) {
            b->setToolTip(escolha);
            b->setAccessibleDescription(QString());
            definir_estilo(b, "sem_numero", false);
        } else {
            const mensagens::Destino para = whatsapp::destino(m_ctx.dados(), c->slug, c->telefone);
            const auto n = telefone_br::ler(para.telefone, whatsapp::ddd_da_clinica(m_ctx.dados()));
            const QString motivo = para.motivo(n.motivo);
            b->setToolTip(n.ok() ? QStringLiteral("Abrir o WhatsApp com a mensagem de confirmação para %1 (%2)")
                                       .arg(para.quem(c->nome), telefone_br::formatar(n))
                                 : motivo);
            b->setAccessibleDescription(n.ok() ? QString() : motivo);
            definir_estilo(b, "sem_numero", !n.ok());
        }
    }
}

void TelaAgenda::mudar_mes(int delta) {
    const QDate hoje = QDate::currentDate();
    if (!_mes || !_ano) {
        _mes = hoje.month();
        _ano = hoje.year();
    }
    const auto novo = agenda::mover_mes(*_mes, *_ano, delta);
    _mes = novo.mes;
    _ano = novo.ano;
    desenhar_calendario();
}

void TelaAgenda::clicar_dia(int dia) {
    auto* data = widget<QLineEdit>(QStringLiteral("ag_inp_data"));
    if (!data || !_mes || !_ano) return;
    data->setText(agenda::data_do_dia(dia, *_mes, *_ano));
    // The day's appointments of every patient, read now; the marks follow when the records
    // changed since the month was drawn.
    _dia_lista = QDate(*_ano, *_mes, dia);
    marcar_dia_escolhido();
    bool mudou = false;
    m_ctx._ag_indice_atualizado(&mudou);
    if (mudou || m_marcas_pendentes) desenhar_marcas(false);
    desenhar_lista_dia(false);
}

void TelaAgenda::limitar_digitos(QWidget* widget, int n) {
    auto* campo = qobject_cast<QLineEdit*>(widget);
    if (!campo) return;
    const QString novo = agenda::limitar_digitos(campo->text(), n);
    if (novo != campo->text()) campo->setText(novo);
}

void TelaAgenda::ao_focar_hora(QWidget* widget, bool focus) {
    auto* campo = qobject_cast<QLineEdit*>(widget);
    if (!campo || focus) return;
    const int maximo = campo->objectName() == QLatin1String("ag_inp_hh") ? 23 : 59;
    const QString novo = agenda::valor_ao_sair(campo->text(), maximo);
    if (novo != campo->text()) campo->setText(novo);
}

QString TelaAgenda::hora_digitada() {
    auto* hh = widget<QLineEdit>(QStringLiteral("ag_inp_hh"));
    auto* mm = widget<QLineEdit>(QStringLiteral("ag_inp_mm"));
    if (!hh || !mm) return {};
    return agenda::hora_dos_campos(hh->text(), mm->text());
}

void TelaAgenda::buscar_paciente(const QString& termo) {
    auto* lista = widget<QWidget>(QStringLiteral("ag_lista_pacientes"));
    if (!lista) return;
    QStringList nomes;
    try {
        nomes = cadastros::buscar(storage::patients_root(m_ctx.base()), termo, QString());
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[AGENDA] Falha ao buscar pacientes: %1").arg(QString::fromUtf8(e.what())));
    }
    // Only the entries in view exist as buttons: every patient of a large data folder lists
    // at once. Each shows the patient's name (with the birth date or CPF beside a namesake's);
    // the button carries the folder.
    listas_ui::ListaVirtual::de(lista, 36, "ag_paciente", [this](const QString& slug) { escolher_paciente(slug); })
        ->definir(m_ctx._rotulos_pacientes(nomes), nomes);
    // A new search chooses nobody: until a patient of the list is chosen, a save asks for one
    // instead of booking the patient chosen before (or another screen's).
    m_ctx.definir_paciente_da_agenda({});
    m_sel_adotada = false;
    m_selecao_limpa = true;
    mostrar_selecao();
    if (nomes.isEmpty() && !termo.trimmed().isEmpty())
        m_ctx._alert(kTituloAgenda, QStringLiteral("Nenhum paciente encontrado para “%1”.").arg(termo.trimmed()));
}

void TelaAgenda::escolher_paciente(const QString& slug) {
    m_ctx.definir_paciente_da_agenda(slug);
    m_sel_adotada = false;
    m_selecao_limpa = false;
    mostrar_selecao();
}

void TelaAgenda::mostrar_selecao() {
    if (!m_ctx.tela(kTelaAgenda)) return;
    const QString slug = m_ctx.paciente_da_agenda();
    if (auto* rotulo = widget<QLabel>(QStringLiteral("ag_lbl_sel")))
        rotulo->setText(slug.isEmpty() ? kSemPaciente
                                       : QStringLiteral("Paciente selecionado: %1").arg(m_ctx._rotulo_paciente(slug)));
    for (const char* id : {"ag_btn_abrir", "ag_btn_abrir_ficha"}) {
        if (auto* b = widget<QWidget>(QString::fromLatin1(id))) b->setEnabled(!slug.isEmpty());
    }
    m_ctx._anamnese_mostrar(kTelaAgenda, slug);
}

void TelaAgenda::adotar_paciente() {
    // Nobody chosen here (or only the patient taken from another screen last time): the agenda
    // takes the registry's patient, else the chart's, and shows it before anything is booked.
    // After "Limpar seleção" or a new search it waits for a choice on this screen.
    const QString atual = m_ctx.paciente_da_agenda();
    if (m_selecao_limpa || (!atual.isEmpty() && !m_sel_adotada)) return;
    QString outro = m_ctx.paciente_do_cadastro();
    if (outro.isEmpty()) outro = m_ctx.paciente_do_odontograma();
    if (outro.isEmpty()) outro = m_ctx.paciente_ativo_atual();
    if (outro == atual && !outro.isEmpty()) {
        mostrar_selecao();  // the name may have changed on the form meanwhile
        return;
    }
    m_ctx.definir_paciente_da_agenda(outro);
    m_sel_adotada = !outro.isEmpty();
    if (!outro.isEmpty()) comum::log_linha(QStringLiteral("[AGENDA] Paciente de outra tela: %1").arg(outro));
    mostrar_selecao();
}

void TelaAgenda::limpar_selecao() {
    m_ctx.definir_paciente_da_agenda({});
    m_sel_adotada = false;
    // From now on a save asks for a patient chosen here; the label and the day list say
    // that nobody is chosen.
    m_selecao_limpa = true;
    mostrar_selecao();
    if (auto* lista = widget<QListWidget>(QStringLiteral("ag_lista_dia"))) lista->clearSelection();
}

void TelaAgenda::mostrar_agenda() {
    if (!m_ctx.tela(kTelaAgenda)) return;
    const QString titulo = QStringLiteral("Agenda");
    QPointer<QWidget> abrir = widget<QWidget>(QStringLiteral("ag_btn_abrir"));
    auto recusar = [&](const QString& msg) {
        m_ctx._alert(titulo, msg);
        if (abrir) abrir->setEnabled(false);
    };
    const QString escolhido = m_ctx.paciente_da_agenda();
    if (escolhido.isEmpty()) {
        recusar(QStringLiteral("Selecione um paciente antes."));
        return;
    }
    try {
        // Only looked at here: neither the folder nor the record is created.
        QString pasta = escolhido;
        if (pasta.contains(QLatin1Char('/')) || pasta.contains(QLatin1Char('\\')) || pasta == QLatin1String(".") ||
            pasta == QLatin1String(".."))
            pasta = storage::slugify_name(pasta);
        const QString caminho =
            storage::caminho_dados(m_ctx.base(), {QStringLiteral("pacientes"), pasta, QStringLiteral("ficha.json")});
        if (!QFileInfo(caminho).isFile()) {
            recusar(QStringLiteral("Este paciente ainda não possui prontuário."));
            return;
        }
        const auto ficha = core::ler_json(caminho);
        if (!ficha) {
            recusar(QStringLiteral("Não foi possível ler o prontuário."));
            return;
        }
        if (!ficha->is_object()) throw std::runtime_error("o prontuário não contém um objeto JSON");
        const QStringList linhas = agenda::linhas_agenda(*ficha);

        auto* modal = new dialogos::DialogoAgenda(m_ctx.janela(), m_ctx._rotulo_paciente(escolhido), linhas);
        // Closing the modal, in any way, asks for the patient to be chosen again.
        connect(modal, &QObject::destroyed, this, [abrir] {
            if (abrir) abrir->setEnabled(false);
        });
        modal->abrir();
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[AGENDA] Falha ao abrir modal: %1").arg(QString::fromUtf8(e.what())));
        m_ctx._alert(titulo, QStringLiteral("Ocorreu um erro ao abrir a agenda."));
    }
}

void TelaAgenda::anexar_na_ficha(const QString& paciente_slug, const core::Json& item) {
    // The record module refuses to write over a record it cannot read as an object, so an
    // unreadable ficha.json is left as it is instead of being replaced by the list alone.
    m_ctx.dados().alterar_ficha(paciente_slug, true, [&item](core::Json& ficha) { agenda::anexar_item(ficha, item); });
}

void TelaAgenda::salvar_agendamento(const QString& data_str, const QString& hora_str, const QString& obs) {
    const QString titulo = QStringLiteral("Agenda");
    try {
        const auto v = agenda::validar(data_str, hora_str);
        if (v.erro != agenda::Erro::Nenhum) {
            m_ctx._alert(titulo, agenda::mensagem(v.erro));
            return;
        }
        // Only the patient the screen shows is booked: another screen's patient was taken
        // (and shown) when the agenda came into view, never silently here.
        const QString paciente = m_ctx.paciente_da_agenda();
        if (paciente.isEmpty()) {
            m_ctx._alert(titulo, QStringLiteral("Selecione um paciente antes."));
            return;
        }

        // A time already taken (by anyone, this patient too) is booked only when the user
        // confirms it; nothing is written before.
        QStringList nomes;
        for (const indice_agenda::Consulta& c : m_ctx._ag_indice_atualizado().no_horario(v.data, v.hora)) {
            if (!nomes.contains(c.nome)) nomes << c.nome;
        }
        if (!nomes.isEmpty()) {
            const QString data = v.data.toString(QStringLiteral("dd/MM/yyyy"));
            comum::log_linha(QStringLiteral("[AGENDA] Horário ocupado: %1 %2 (%3)").arg(data, v.hora, nomes.join(QStringLiteral(", "))));
            auto* aviso = new dialogos::DialogoConflito(m_ctx.janela(), titulo, dialogos::texto_conflito(data, v.hora, nomes));
            const QDate dia = v.data;
            const QString hora = v.hora;
            connect(aviso, &dialogos::DialogoConflito::confirmado, this, [this, paciente, dia, hora, obs] {
                // A message popup closes itself when the window becomes active again, which
                // happens a moment after a modal dialog closes: the save and its message wait.
                m_ctx.agendar(0.15, [this, paciente, dia, hora, obs] { gravar_agendamento(paciente, dia, hora, obs); });
            });
            aviso->abrir();
            return;
        }
        gravar_agendamento(paciente, v.data, v.hora, obs);
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[AGENDA] Erro inesperado ao salvar: %1").arg(QString::fromUtf8(e.what())));
        m_ctx._alert(titulo, QStringLiteral("Ocorreu um erro ao salvar o agendamento."));
    }
}

void TelaAgenda::gravar_agendamento(const QString& paciente, const QDate& data, const QString& hora, const QString& obs) {
    const QString titulo = QStringLiteral("Agenda");
    try {
        const core::Json item = agenda::montar_item(data, hora, obs, storage::_iso_now());
        anexar_na_ficha(paciente, item);
        m_ctx._alert(titulo, QStringLiteral("Agendamento salvo no prontuário do paciente."));
        comum::log_linha(QStringLiteral("[AGENDA] Salvo: %1").arg(core::qs(item.dump())));
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[AGENDA] Erro inesperado ao salvar: %1").arg(QString::fromUtf8(e.what())));
        m_ctx._alert(titulo, core::mensagem_de_falha(e, QStringLiteral("Ocorreu um erro ao salvar o agendamento.")));
        return;
    }
    // The new appointment shows at once: its day in the list, its count on the calendar.
    _dia_lista = data;
    m_ctx._ag_indice_atualizado();
    if (_mes == data.month() && _ano == data.year()) desenhar_marcas(false);
    marcar_dia_escolhido();
    desenhar_lista_dia(false);
}

// ---- cancelling and moving an appointment of the day list ---------------------------------

core::Json TelaAgenda::alterar_consulta(const QString& slug, const QDate& data, const QString& hora, const QString& obs,
                                         const std::function<void(core::Json& lista, int pos)>& mudar) {
    core::Json antigo;
    try {
        m_ctx.dados().alterar_ficha(slug, false, [&](core::Json& ficha) {
            // Found again under the lock: another computer may have changed the list since
            // the day list was drawn.
            const int pos = agenda::achar_item(ficha, data, hora, obs);
            if (pos < 0) throw ConsultaAusente("agendamento não encontrado no prontuário");
            core::Json& lista = ficha["agendamentos"];
            antigo = lista[static_cast<size_t>(pos)];
            mudar(lista, pos);
        });
    } catch (const storage::FichaAusente& e) {
        throw ConsultaAusente(e.what());
    }
    return antigo;
}

namespace {

// What the user reads when an appointment changed in the record meanwhile.
const QString kConsultaAusente =
    QStringLiteral("Este agendamento não está mais no prontuário do paciente (foi alterado em outro lugar). A lista foi atualizada.");

}  // namespace

// ---- confirming an appointment (WhatsApp, the "confirmado" mark) ---------------------------

void TelaAgenda::confirmar_whatsapp() {
    const QString titulo = QStringLiteral("Confirmar por WhatsApp");
    const auto c = consulta_escolhida(widget<QListWidget>(QStringLiteral("ag_lista_dia")));
    if (!c || !_dia_lista.isValid()) {
        m_ctx._alert(titulo, QStringLiteral("Escolha um agendamento na lista do dia."));
        return;
    }
    const mensagens::Destino para = whatsapp::destino(m_ctx.dados(), c->slug, c->telefone);
    const auto n = telefone_br::ler(para.telefone, whatsapp::ddd_da_clinica(m_ctx.dados()));
    if (!n.ok()) {
        m_ctx._alert(titulo, QStringLiteral("Não dá para abrir o WhatsApp de %1.\n%2").arg(para.quem(c->nome), para.motivo(n.motivo)));
        return;
    }
    mensagens::Dados d;
    d.nome = c->nome;
    d.responsavel = para.responsavel;
    d.clinica = m_ctx.dados().configuracao().nome_clinica;
    d.data = _dia_lista.toString(QStringLiteral("dd/MM/yyyy"));
    const auto h = agenda::ler_hora(c->hora);
    d.hora = h.erro == agenda::Erro::Nenhum ? h.hora : c->hora;
    const QString texto = mensagens::preencher(m_ctx.dados().modelos_de_mensagem().da_confirmacao(para.para_responsavel()), d);
    comum::log_linha(QStringLiteral("[AGENDA] WhatsApp de confirmação (%1): %2 %3").arg(c->slug, d.data, d.hora));
    whatsapp::abrir(m_ctx, n.internacional, texto, titulo);
}

void TelaAgenda::alternar_confirmado() {
    auto* lista = widget<QListWidget>(QStringLiteral("ag_lista_dia"));
    const auto c = consulta_escolhida(lista);
    if (!c || !_dia_lista.isValid()) {
        m_ctx._alert(kTituloAgenda, QStringLiteral("Escolha um agendamento na lista do dia."));
        return;
    }
    // What the row showed decides (another computer may have marked it meanwhile: the click
    // still means what its text said).
    const bool marcar = !c->confirmado;
    const QDate dia = _dia_lista;
    try {
        core::Json depois;
        alterar_consulta(c->slug, dia, c->hora, c->obs, [&](core::Json& itens, int pos) {
            core::Json& item = itens[static_cast<size_t>(pos)];
            agenda::marcar_confirmado(item, marcar, storage::_iso_now());
            depois = item;
        });
        comum::log_linha(QStringLiteral("[AGENDA] %1 (%2): %3")
                             .arg(marcar ? QStringLiteral("Confirmado") : QStringLiteral("Confirmação desfeita"), c->slug,
                                  core::qs(depois.dump())));
    } catch (const ConsultaAusente&) {
        m_ctx._alert(kTituloAgenda, kConsultaAusente);
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[AGENDA] Erro ao marcar confirmação: %1").arg(QString::fromUtf8(e.what())));
        m_ctx._alert(kTituloAgenda, core::mensagem_de_falha(e, QStringLiteral("Não foi possível marcar a confirmação.")));
    }
    m_ctx._ag_indice_atualizado();
    desenhar_lista_dia(false);
    // The same appointment stays chosen, so the next click can undo it.
    if (lista) {
        for (int i = 0; i < lista->count(); ++i) {
            QListWidgetItem* it = lista->item(i);
            if (it->data(kPapelSlug).toString() == c->slug && it->data(kPapelHora).toString() == c->hora &&
                it->data(kPapelObs).toString() == c->obs) {
                lista->setCurrentItem(it);
                break;
            }
        }
    }
}

void TelaAgenda::cancelar_selecionado() {
    const auto c = consulta_escolhida(widget<QListWidget>(QStringLiteral("ag_lista_dia")));
    if (!c || !_dia_lista.isValid()) {
        m_ctx._alert(kTituloAgenda, QStringLiteral("Escolha um agendamento na lista do dia."));
        return;
    }
    const QDate dia = _dia_lista;
    const QString hora = c->hora.isEmpty() ? QStringLiteral("--:--") : c->hora;
    auto* pergunta = new dialogos::DialogoEscolha(
        m_ctx.janela(), QStringLiteral("ag_popup_cancelar"), kTituloAgenda,
        QStringLiteral("Cancelar o agendamento de %1 em %2 às %3?").arg(c->nome, dia.toString(QStringLiteral("dd/MM/yyyy")), hora),
        QStringLiteral("Manter"), QStringLiteral("Cancelar agendamento"));
    connect(pergunta, &dialogos::DialogoEscolha::escolhido, this, [this, c = *c, dia](int opcao) {
        if (opcao != 2) return;
        // The message waits for the dialog to be gone, as after the double-booking question.
        m_ctx.agendar(0.15, [this, c, dia] {
            try {
                const core::Json antigo =
                    alterar_consulta(c.slug, dia, c.hora, c.obs, [](core::Json& lista, int pos) {
                        lista.erase(static_cast<size_t>(pos));
                    });
                comum::log_linha(QStringLiteral("[AGENDA] Cancelado (%1): %2").arg(c.slug, core::qs(antigo.dump())));
                m_ctx._alert(kTituloAgenda, QStringLiteral("Agendamento cancelado."));
            } catch (const ConsultaAusente&) {
                m_ctx._alert(kTituloAgenda, kConsultaAusente);
            } catch (const std::exception& e) {
                comum::log_linha(QStringLiteral("[AGENDA] Erro ao cancelar: %1").arg(QString::fromUtf8(e.what())));
                m_ctx._alert(kTituloAgenda, core::mensagem_de_falha(e, QStringLiteral("Não foi possível cancelar o agendamento.")));
            }
            m_ctx._ag_indice_atualizado();
            desenhar_marcas(false);
            desenhar_lista_dia(false);
        });
    });
    pergunta->abrir(1);
}

void TelaAgenda::remarcar_selecionado() {
    const auto c = consulta_escolhida(widget<QListWidget>(QStringLiteral("ag_lista_dia")));
    if (!c || !_dia_lista.isValid()) {
        m_ctx._alert(kTituloAgenda, QStringLiteral("Escolha um agendamento na lista do dia."));
        return;
    }
    const QDate dia = _dia_lista;
    const QString data = dia.toString(QStringLiteral("dd/MM/yyyy"));
    const QString hora = c->hora.isEmpty() ? QStringLiteral("--:--") : c->hora;
    auto* d = new dialogos::DialogoRemarcar(m_ctx.janela(), QStringLiteral("%1, %2 às %3").arg(c->nome, data, hora), data, c->hora);
    QPointer<QWidget> guarda(d);
    connect(d, &dialogos::DialogoRemarcar::confirmado, this,
            [this, guarda, c = *c, dia](const QString& nova_data, const QString& nova_hora) {
                remarcar(guarda, c.slug, dia, c.hora, c.obs, nova_data, nova_hora);
            });
    d->abrir();
}

void TelaAgenda::remarcar(QPointer<QWidget> dialogo, const QString& slug, const QDate& data,
                           const QString& hora, const QString& obs, const QString& nova_data, const QString& nova_hora) {
    // The checks of a new booking, with the same messages; the dialog stays open to correct.
    const auto v = agenda::validar(nova_data, nova_hora);
    if (v.erro != agenda::Erro::Nenhum) {
        m_ctx._alert(kTituloAgenda, agenda::mensagem(v.erro));
        return;
    }
    if (auto* d = qobject_cast<dialogos::DialogoRemarcar*>(dialogo.data())) d->fechar();

    auto gravar = [this, slug, data, hora, obs, v] {
        const QString destino = QStringLiteral("%1 às %2").arg(v.data.toString(QStringLiteral("dd/MM/yyyy")), v.hora);
        try {
            core::Json novo;
            alterar_consulta(slug, data, hora, obs, [&](core::Json& lista, int pos) {
                core::Json& item = lista[static_cast<size_t>(pos)];
                // The patient confirmed the old day and time: a moved appointment is
                // confirmed again.
                if (v.data != data || agenda::ler_hora(hora).hora != v.hora)
                    agenda::marcar_confirmado(item, false, QString());
                item["data"] = core::u8(v.data.toString(QStringLiteral("yyyy-MM-dd")));
                item["hora"] = core::u8(v.hora);
                novo = item;
            });
            comum::log_linha(QStringLiteral("[AGENDA] Remarcado (%1): %2").arg(slug, core::qs(novo.dump())));
            m_ctx._alert(kTituloAgenda, QStringLiteral("Agendamento remarcado para %1.").arg(destino));
        } catch (const ConsultaAusente&) {
            m_ctx._alert(kTituloAgenda, kConsultaAusente);
        } catch (const std::exception& e) {
            comum::log_linha(QStringLiteral("[AGENDA] Erro ao remarcar: %1").arg(QString::fromUtf8(e.what())));
            m_ctx._alert(kTituloAgenda, core::mensagem_de_falha(e, QStringLiteral("Não foi possível remarcar o agendamento.")));
            return;
        }
        // The list follows the appointment to its new day (and month).
        _dia_lista = v.data;
        m_ctx._ag_indice_atualizado();
        if (_mes != v.data.month() || _ano != v.data.year()) {
            _mes = v.data.month();
            _ano = v.data.year();
            desenhar_calendario();
        } else {
            desenhar_marcas(false);
            marcar_dia_escolhido();
        }
        desenhar_lista_dia(false);
    };

    // The double-booking rule of a new booking; the appointment itself does not count.
    QStringList nomes;
    bool proprio = false;
    for (const indice_agenda::Consulta& o : m_ctx._ag_indice_atualizado().no_horario(v.data, v.hora)) {
        if (!proprio && o.slug == slug && o.data == data && o.hora == hora && o.obs == obs) {
            proprio = true;
            continue;
        }
        if (!nomes.contains(o.nome)) nomes << o.nome;
    }
    // The message waits for the dialog to be gone, as after the double-booking question.
    if (nomes.isEmpty()) {
        m_ctx.agendar(0.15, gravar);
        return;
    }
    const QString dia_txt = v.data.toString(QStringLiteral("dd/MM/yyyy"));
    comum::log_linha(QStringLiteral("[AGENDA] Horário ocupado: %1 %2 (%3)").arg(dia_txt, v.hora, nomes.join(QStringLiteral(", "))));
    auto* aviso = new dialogos::DialogoConflito(m_ctx.janela(), kTituloAgenda, dialogos::texto_conflito(dia_txt, v.hora, nomes));
    connect(aviso, &dialogos::DialogoConflito::confirmado, this, [this, gravar] { m_ctx.agendar(0.15, gravar); });
    aviso->abrir();
}

}  // namespace telas
