// Agenda screen: month calendar, hour and minute inputs, patient search and the
// appointments appended to the patient's record.

#include "clinica_desktop/agenda.h"
#include "clinica_desktop/cadastros.h"
#include "clinica_desktop/core/indice_agenda.h"
#include "clinica_desktop/core/config_clinica.h"
#include "clinica_desktop/core/mensagens.h"
#include "clinica_desktop/core/telefone_br.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/trava.h"
#include "clinica_desktop/core/storage_ficha.h"
#include "clinica_desktop/dialogos/dialogo_agenda.h"
#include "clinica_desktop/dialogos/dialogo_conflito.h"
#include "clinica_desktop/dialogos/dialogo_escolha.h"
#include "clinica_desktop/dialogos/dialogo_remarcar.h"
#include "clinica_desktop/dados/clinica.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/telas/whatsapp.h"
#include "clinica_desktop/telas/apoio.h"
#include "clinica_desktop/listas_ui.h"
#include "comum/layouts.h"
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
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString kTelaAgenda = QStringLiteral("agendapage");
using telas::apoio::kSemPaciente;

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
    FiltroFoco(QLineEdit* campo, MainApp* app) : QObject(campo), m_campo(campo), m_app(app) {}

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
    MainApp* m_app;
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

void MainApp::_ag_setup() {
    if (!tela(kTelaAgenda)) return;
    const QDate hoje = QDate::currentDate();
    _ag_mes = hoje.month();
    _ag_ano = hoje.year();
    // The day list opens on today's appointments.
    if (!_ag_dia_lista.isValid()) _ag_dia_lista = hoje;
    _ag_render_calendar();

    // The month's marks and the day list follow the records each time the screen is shown
    // (another computer or the patient form may have changed them meanwhile).
    if (QWidget* pagina = tela(kTelaAgenda)) {
        pagina->installEventFilter(new telas::apoio::AoMostrar(pagina, [this] {
            _ag_adotar_paciente();
            _ag_indice_atualizado();
            _ag_render_marcas(false);
            _ag_render_lista_dia(false);
        }));
    }
    if (auto* lista = w<QListWidget>(kTelaAgenda, QStringLiteral("ag_lista_dia"))) {
        // Choosing a row (click, or Enter on the current one) makes its patient the agenda's.
        auto escolher = [this](QListWidgetItem* item) {
            const QString slug = item ? item->data(kPapelSlug).toString() : QString();
            if (!slug.isEmpty()) _ag_select_paciente(slug);
        };
        connect(lista, &QListWidget::itemClicked, this, escolher);
        connect(lista, &QListWidget::itemActivated, this, escolher);
        // A screen reader's action on a row selects it without a click: a row that becomes
        // selected, however, chooses its patient too.
        connect(lista, &QListWidget::itemSelectionChanged, this, [this, lista, escolher] {
            const QList<QListWidgetItem*> sel = lista->selectedItems();
            if (sel.size() == 1) escolher(sel.first());
            _ag_atualizar_acoes_dia();
        });
    }

    // The time the save control passes is shown beside the inputs as the user types; with
    // both inputs empty it stays empty, so a forgotten time is refused instead of becoming
    // midnight.
    auto* hh = w<QLineEdit>(kTelaAgenda, QStringLiteral("ag_inp_hh"));
    auto* mm = w<QLineEdit>(kTelaAgenda, QStringLiteral("ag_inp_mm"));
    auto* previa = w<QLabel>(kTelaAgenda, QStringLiteral("ag_lbl_hora"));
    for (QLineEdit* campo : {hh, mm}) {
        if (!campo) continue;
        campo->installEventFilter(new FiltroFoco(campo, this));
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

void MainApp::_ag_render_calendar() {
    auto* grade_w = _w(kTelaAgenda, QStringLiteral("ag_grid_cal"));
    auto* titulo = w<QLabel>(kTelaAgenda, QStringLiteral("ag_lbl_mes_ano"));
    if (!grade_w || !titulo || !_ag_mes || !_ag_ano) return;
    const int mes = *_ag_mes;
    const int ano = *_ag_ano;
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
            const bool escolhido = _ag_dia_lista == QDate(ano, mes, dia);
            b->setProperty("escolhido", escolhido);
            if (escolhido) b->setAccessibleDescription(QStringLiteral("Dia escolhido"));
            b->setAccessibleName(QStringLiteral("Dia %1").arg(dia));
            connect(b, &QPushButton::clicked, this, [this, dia] { ag_click_dia(dia); });
            grade->addWidget(b, linha, c);
        }
    }
    _ag_render_marcas();
}

indice_agenda::Indice& MainApp::_ag_indice_atualizado(bool* mudou) {
    bool cursor = false;
    indice_agenda::Indice& indice = m_dados->pacientes_e_consultas(
        [&cursor](int n) {
            // Many records to read (the first use with thousands of patients): a busy cursor.
            if (n > 200 && qApp) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                cursor = true;
            }
        },
        mudou);
    if (cursor) QApplication::restoreOverrideCursor();
    _ag_indice = &indice;
    return indice;
}

void MainApp::_ag_render_marcas(bool ler) {
    QWidget* pagina = tela(kTelaAgenda);
    auto* grade = _w(kTelaAgenda, QStringLiteral("ag_grid_cal"));
    if (!pagina || !grade || !_ag_mes || !_ag_ano) return;
    // Out of view (start-up, the consulting rooms) nothing is read; the screen's showing does it.
    if (!pagina->isVisible()) {
        _ag_marcas_pendentes = true;
        return;
    }
    _ag_marcas_pendentes = false;
    if (ler || !_ag_indice) _ag_indice_atualizado();
    const auto contagem = _ag_indice->contagem_do_mes(*_ag_ano, *_ag_mes);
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

void MainApp::_ag_render_lista_dia(bool ler) {
    auto* lista = w<QListWidget>(kTelaAgenda, QStringLiteral("ag_lista_dia"));
    auto* titulo = w<QLabel>(kTelaAgenda, QStringLiteral("ag_lbl_dia"));
    if (!lista || !_ag_dia_lista.isValid()) return;
    if (ler || !_ag_indice) _ag_indice_atualizado();
    const auto consultas = _ag_indice->do_dia(_ag_dia_lista);
    const QString data = _ag_dia_lista.toString(QStringLiteral("dd/MM/yyyy"));
    if (titulo) titulo->setText(QStringLiteral("Agenda de %1").arg(data));
    int confirmados = 0;
    for (const indice_agenda::Consulta& c : consultas) confirmados += c.confirmado ? 1 : 0;
    if (auto* contagem = w<QLabel>(kTelaAgenda, QStringLiteral("ag_lbl_contagem_dia")))
        contagem->setText(agenda::resumo_dia(static_cast<int>(consultas.size()), confirmados));
    // The day's title takes the place of the hint, which the smallest window has no room for.
    if (auto* dica = _w(kTelaAgenda, QStringLiteral("ag_lbl_dica_cal"))) dica->hide();
    lista->clear();
    if (consultas.isEmpty()) {
        auto* vazio = new QListWidgetItem(QStringLiteral("Nenhum agendamento neste dia."), lista);
        vazio->setFlags(Qt::ItemIsEnabled);
        vazio->setData(Qt::UserRole + 1, QStringLiteral("vazio"));
        _ag_atualizar_acoes_dia();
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
    _ag_atualizar_acoes_dia();
}

void MainApp::_ag_marcar_dia_escolhido() {
    auto* grade = _w(kTelaAgenda, QStringLiteral("ag_grid_cal"));
    if (!grade || !_ag_mes || !_ag_ano) return;
    for (int dia = 1; dia <= 31; ++dia) {
        auto* b = grade->findChild<QPushButton*>(QStringLiteral("ag_dia_%1").arg(dia), Qt::FindDirectChildrenOnly);
        if (!b) continue;
        const bool escolhido = _ag_dia_lista == QDate(*_ag_ano, *_ag_mes, dia);
        definir_estilo(b, "escolhido", escolhido);
        b->setAccessibleDescription(escolhido ? QStringLiteral("Dia escolhido") : QString());
    }
}

void MainApp::_ag_atualizar_acoes_dia() {
    const auto c = consulta_escolhida(w<QListWidget>(kTelaAgenda, QStringLiteral("ag_lista_dia")));
    const bool ha = c.has_value();
    for (const char* id : {"ag_btn_remarcar", "ag_btn_cancelar_consulta"}) {
        if (auto* b = _w(kTelaAgenda, QString::fromLatin1(id))) b->setEnabled(ha);
    }
    const QString escolha = QStringLiteral("Escolha um agendamento na lista do dia");
    if (auto* b = w<QPushButton>(kTelaAgenda, QStringLiteral("ag_btn_confirmado"))) {
        b->setEnabled(ha);
        // Pressed in while the chosen appointment is confirmed; a click changes it.
        b->setChecked(ha && c->confirmado);
        b->setToolTip(!ha ? escolha
                          : c->confirmado ? QStringLiteral("%1 já confirmou; clique para desfazer a marca").arg(c->nome)
                                          : QStringLiteral("Marcar que %1 confirmou a consulta").arg(c->nome));
    }
    if (auto* b = w<QPushButton>(kTelaAgenda, QStringLiteral("ag_btn_whatsapp"))) {
        // Enabled for every chosen row: without a usable number the click says why, and the
        // tooltip says it before.
        b->setEnabled(ha);
        if (!ha) {
            b->setToolTip(escolha);
            b->setAccessibleDescription(QString());
            definir_estilo(b, "sem_numero", false);
        } else {
            const mensagens::Destino para = telas::whatsapp::destino(*m_dados, c->slug, c->telefone);
            const auto n = telefone_br::ler(para.telefone, telas::whatsapp::ddd_da_clinica(*m_dados));
            const QString motivo = para.motivo(n.motivo);
            b->setToolTip(n.ok() ? QStringLiteral("Abrir o WhatsApp com a mensagem de confirmação para %1 (%2)")
                                       .arg(para.quem(c->nome), telefone_br::formatar(n))
                                 : motivo);
            b->setAccessibleDescription(n.ok() ? QString() : motivo);
            definir_estilo(b, "sem_numero", !n.ok());
        }
    }
}

void MainApp::ag_mudar_mes(int delta) {
    const QDate hoje = QDate::currentDate();
    if (!_ag_mes || !_ag_ano) {
        _ag_mes = hoje.month();
        _ag_ano = hoje.year();
    }
    const auto novo = agenda::mover_mes(*_ag_mes, *_ag_ano, delta);
    _ag_mes = novo.mes;
    _ag_ano = novo.ano;
    _ag_render_calendar();
}

void MainApp::ag_click_dia(int dia) {
    auto* data = w<QLineEdit>(kTelaAgenda, QStringLiteral("ag_inp_data"));
    if (!data || !_ag_mes || !_ag_ano) return;
    data->setText(agenda::data_do_dia(dia, *_ag_mes, *_ag_ano));
    // The day's appointments of every patient, read now; the marks follow when the records
    // changed since the month was drawn.
    _ag_dia_lista = QDate(*_ag_ano, *_ag_mes, dia);
    _ag_marcar_dia_escolhido();
    bool mudou = false;
    _ag_indice_atualizado(&mudou);
    if (mudou || _ag_marcas_pendentes) _ag_render_marcas(false);
    _ag_render_lista_dia(false);
}

void MainApp::ag_limit_len(QWidget* widget, int n) {
    auto* campo = qobject_cast<QLineEdit*>(widget);
    if (!campo) return;
    const QString novo = agenda::limitar_digitos(campo->text(), n);
    if (novo != campo->text()) campo->setText(novo);
}

void MainApp::ag_on_time_focus(QWidget* widget, bool focus) {
    auto* campo = qobject_cast<QLineEdit*>(widget);
    if (!campo || focus) return;
    const int maximo = campo->objectName() == QLatin1String("ag_inp_hh") ? 23 : 59;
    const QString novo = agenda::valor_ao_sair(campo->text(), maximo);
    if (novo != campo->text()) campo->setText(novo);
}

QString MainApp::_ag_get_time_str() {
    auto* hh = w<QLineEdit>(kTelaAgenda, QStringLiteral("ag_inp_hh"));
    auto* mm = w<QLineEdit>(kTelaAgenda, QStringLiteral("ag_inp_mm"));
    if (!hh || !mm) return {};
    return agenda::hora_dos_campos(hh->text(), mm->text());
}

QString MainApp::_parse_hora_flex(const QString& s) { return agenda::parse_hora_flex(s).value_or(QString()); }

void MainApp::ag_buscar_paciente(const QString& termo) {
    auto* lista = _w(kTelaAgenda, QStringLiteral("ag_lista_pacientes"));
    if (!lista) return;
    QStringList nomes;
    try {
        nomes = cadastros::buscar(storage::patients_root(m_base), termo, QString());
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[AGENDA] Falha ao buscar pacientes: %1").arg(QString::fromUtf8(e.what())));
    }
    // Only the entries in view exist as buttons: every patient of a large data folder lists
    // at once. Each shows the patient's name (with the birth date or CPF beside a namesake's);
    // the button carries the folder.
    listas_ui::ListaVirtual::de(lista, 36, "ag_paciente", [this](const QString& slug) { _ag_select_paciente(slug); })
        ->definir(_rotulos_pacientes(nomes), nomes);
    // A new search chooses nobody: until a patient of the list is chosen, a save asks for one
    // instead of booking the patient chosen before (or another screen's).
    _ag_paciente_sel.clear();
    _ag_sel_adotada = false;
    _ag_selecao_limpa = true;
    _ag_mostrar_selecao();
    if (nomes.isEmpty() && !termo.trimmed().isEmpty())
        _alert(kTituloAgenda, QStringLiteral("Nenhum paciente encontrado para “%1”.").arg(termo.trimmed()));
}

void MainApp::_ag_select_paciente(const QString& slug) {
    _ag_paciente_sel = slug;
    _ag_sel_adotada = false;
    _ag_selecao_limpa = false;
    _ag_mostrar_selecao();
}

void MainApp::_ag_mostrar_selecao() {
    if (!tela(kTelaAgenda)) return;
    const QString& slug = _ag_paciente_sel;
    if (auto* rotulo = w<QLabel>(kTelaAgenda, QStringLiteral("ag_lbl_sel")))
        rotulo->setText(slug.isEmpty() ? kSemPaciente
                                       : QStringLiteral("Paciente selecionado: %1").arg(_rotulo_paciente(slug)));
    for (const char* id : {"ag_btn_abrir", "ag_btn_abrir_ficha"}) {
        if (auto* b = _w(kTelaAgenda, QString::fromLatin1(id))) b->setEnabled(!slug.isEmpty());
    }
    _anamnese_mostrar(kTelaAgenda, slug);
}

void MainApp::_ag_adotar_paciente() {
    // Nobody chosen here (or only the patient taken from another screen last time): the agenda
    // takes the registry's patient, else the chart's, and shows it before anything is booked.
    // After "Limpar seleção" or a new search it waits for a choice on this screen.
    if (_ag_selecao_limpa || (!_ag_paciente_sel.isEmpty() && !_ag_sel_adotada)) return;
    QString outro = _cad_paciente_sel;
    if (outro.isEmpty()) outro = _odo_paciente_atual;
    if (outro.isEmpty()) outro = paciente_ativo;
    if (outro == _ag_paciente_sel && !outro.isEmpty()) {
        _ag_mostrar_selecao();  // the name may have changed on the form meanwhile
        return;
    }
    _ag_paciente_sel = outro;
    _ag_sel_adotada = !outro.isEmpty();
    if (!outro.isEmpty()) comum::log_linha(QStringLiteral("[AGENDA] Paciente de outra tela: %1").arg(outro));
    _ag_mostrar_selecao();
}

void MainApp::ag_limpar_selecao() {
    _ag_paciente_sel.clear();
    _ag_sel_adotada = false;
    // From now on a save asks for a patient chosen here; the label and the day list say
    // that nobody is chosen.
    _ag_selecao_limpa = true;
    _ag_mostrar_selecao();
    if (auto* lista = w<QListWidget>(kTelaAgenda, QStringLiteral("ag_lista_dia"))) lista->clearSelection();
}

void MainApp::ag_mostrar_agenda() {
    if (!tela(kTelaAgenda)) return;
    const QString titulo = QStringLiteral("Agenda");
    QPointer<QWidget> abrir = _w(kTelaAgenda, QStringLiteral("ag_btn_abrir"));
    auto recusar = [&](const QString& msg) {
        _alert(titulo, msg);
        if (abrir) abrir->setEnabled(false);
    };
    if (_ag_paciente_sel.isEmpty()) {
        recusar(QStringLiteral("Selecione um paciente antes."));
        return;
    }
    try {
        // Only looked at here: neither the folder nor the record is created.
        QString pasta = _ag_paciente_sel;
        if (pasta.contains(QLatin1Char('/')) || pasta.contains(QLatin1Char('\\')) || pasta == QLatin1String(".") ||
            pasta == QLatin1String(".."))
            pasta = storage::slugify_name(pasta);
        const QString caminho =
            storage::caminho_dados(m_base, {QStringLiteral("pacientes"), pasta, QStringLiteral("ficha.json")});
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

        auto* modal = new dialogos::DialogoAgenda(m_janela, _rotulo_paciente(_ag_paciente_sel), linhas);
        // Closing the modal, in any way, asks for the patient to be chosen again.
        connect(modal, &QObject::destroyed, this, [abrir] {
            if (abrir) abrir->setEnabled(false);
        });
        modal->abrir();
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[AGENDA] Falha ao abrir modal: %1").arg(QString::fromUtf8(e.what())));
        _alert(titulo, QStringLiteral("Ocorreu um erro ao abrir a agenda."));
    }
}

QString MainApp::_ag_ficha_path(const QString& paciente_slug) {
    return QDir(cadastros::pasta_paciente(m_base, paciente_slug)).filePath(QStringLiteral("ficha.json"));
}

void MainApp::_ag_append_to_ficha(const QString& paciente_slug, const core::Json& item) {
    // The record module refuses to write over a record it cannot read as an object, so an
    // unreadable ficha.json is left as it is instead of being replaced by the list alone.
    storage::alterar_ficha(_ag_ficha_path(paciente_slug), storage::SeAusente::criar,
                           [&item](core::Json& ficha) { agenda::anexar_item(ficha, item); });
}

void MainApp::ag_salvar_agendamento(const QString& data_str, const QString& hora_str, const QString& obs) {
    const QString titulo = QStringLiteral("Agenda");
    try {
        const auto v = agenda::validar(data_str, hora_str);
        if (v.erro != agenda::Erro::Nenhum) {
            _alert(titulo, agenda::mensagem(v.erro));
            return;
        }
        // Only the patient the screen shows is booked: another screen's patient was taken
        // (and shown) when the agenda came into view, never silently here.
        const QString paciente = _ag_paciente_sel;
        if (paciente.isEmpty()) {
            _alert(titulo, QStringLiteral("Selecione um paciente antes."));
            return;
        }

        // A time already taken (by anyone, this patient too) is booked only when the user
        // confirms it; nothing is written before.
        QStringList nomes;
        for (const indice_agenda::Consulta& c : _ag_indice_atualizado().no_horario(v.data, v.hora)) {
            if (!nomes.contains(c.nome)) nomes << c.nome;
        }
        if (!nomes.isEmpty()) {
            const QString data = v.data.toString(QStringLiteral("dd/MM/yyyy"));
            comum::log_linha(QStringLiteral("[AGENDA] Horário ocupado: %1 %2 (%3)").arg(data, v.hora, nomes.join(QStringLiteral(", "))));
            auto* aviso = new dialogos::DialogoConflito(m_janela, titulo, dialogos::texto_conflito(data, v.hora, nomes));
            const QDate dia = v.data;
            const QString hora = v.hora;
            connect(aviso, &dialogos::DialogoConflito::confirmado, this, [this, paciente, dia, hora, obs] {
                // A message popup closes itself when the window becomes active again, which
                // happens a moment after a modal dialog closes: the save and its message wait.
                agendar(0.15, [this, paciente, dia, hora, obs] { _ag_gravar_agendamento(paciente, dia, hora, obs); });
            });
            aviso->abrir();
            return;
        }
        _ag_gravar_agendamento(paciente, v.data, v.hora, obs);
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[AGENDA] Erro inesperado ao salvar: %1").arg(QString::fromUtf8(e.what())));
        _alert(titulo, QStringLiteral("Ocorreu um erro ao salvar o agendamento."));
    }
}

void MainApp::_ag_gravar_agendamento(const QString& paciente, const QDate& data, const QString& hora, const QString& obs) {
    const QString titulo = QStringLiteral("Agenda");
    try {
        const core::Json item = agenda::montar_item(data, hora, obs, storage::_iso_now());
        _ag_append_to_ficha(paciente, item);
        _alert(titulo, QStringLiteral("Agendamento salvo no prontuário do paciente."));
        comum::log_linha(QStringLiteral("[AGENDA] Salvo: %1").arg(core::qs(item.dump())));
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[AGENDA] Erro inesperado ao salvar: %1").arg(QString::fromUtf8(e.what())));
        _alert(titulo, core::mensagem_de_falha(e, QStringLiteral("Ocorreu um erro ao salvar o agendamento.")));
        return;
    }
    // The new appointment shows at once: its day in the list, its count on the calendar.
    _ag_dia_lista = data;
    _ag_indice_atualizado();
    if (_ag_mes == data.month() && _ag_ano == data.year()) _ag_render_marcas(false);
    _ag_marcar_dia_escolhido();
    _ag_render_lista_dia(false);
}

// ---- cancelling and moving an appointment of the day list ---------------------------------

core::Json MainApp::_ag_alterar_consulta(const QString& slug, const QDate& data, const QString& hora, const QString& obs,
                                         const std::function<void(core::Json& lista, int pos)>& mudar) {
    core::Json antigo;
    try {
        storage::alterar_ficha(_ag_ficha_path(slug), storage::SeAusente::recusar, [&](core::Json& ficha) {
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

void MainApp::ag_confirmar_whatsapp() {
    const QString titulo = QStringLiteral("Confirmar por WhatsApp");
    const auto c = consulta_escolhida(w<QListWidget>(kTelaAgenda, QStringLiteral("ag_lista_dia")));
    if (!c || !_ag_dia_lista.isValid()) {
        _alert(titulo, QStringLiteral("Escolha um agendamento na lista do dia."));
        return;
    }
    const mensagens::Destino para = telas::whatsapp::destino(*m_dados, c->slug, c->telefone);
    const auto n = telefone_br::ler(para.telefone, telas::whatsapp::ddd_da_clinica(*m_dados));
    if (!n.ok()) {
        _alert(titulo, QStringLiteral("Não dá para abrir o WhatsApp de %1.\n%2").arg(para.quem(c->nome), para.motivo(n.motivo)));
        return;
    }
    mensagens::Dados d;
    d.nome = c->nome;
    d.responsavel = para.responsavel;
    d.clinica = m_dados->configuracao().nome_clinica;
    d.data = _ag_dia_lista.toString(QStringLiteral("dd/MM/yyyy"));
    const auto h = agenda::ler_hora(c->hora);
    d.hora = h.erro == agenda::Erro::Nenhum ? h.hora : c->hora;
    const QString texto = mensagens::preencher(m_dados->modelos_de_mensagem().da_confirmacao(para.para_responsavel()), d);
    comum::log_linha(QStringLiteral("[AGENDA] WhatsApp de confirmação (%1): %2 %3").arg(c->slug, d.data, d.hora));
    telas::whatsapp::abrir(*this, n.internacional, texto, titulo);
}

void MainApp::ag_alternar_confirmado() {
    auto* lista = w<QListWidget>(kTelaAgenda, QStringLiteral("ag_lista_dia"));
    const auto c = consulta_escolhida(lista);
    if (!c || !_ag_dia_lista.isValid()) {
        _alert(kTituloAgenda, QStringLiteral("Escolha um agendamento na lista do dia."));
        return;
    }
    // What the row showed decides (another computer may have marked it meanwhile: the click
    // still means what its text said).
    const bool marcar = !c->confirmado;
    const QDate dia = _ag_dia_lista;
    try {
        core::Json depois;
        _ag_alterar_consulta(c->slug, dia, c->hora, c->obs, [&](core::Json& itens, int pos) {
            core::Json& item = itens[static_cast<size_t>(pos)];
            agenda::marcar_confirmado(item, marcar, storage::_iso_now());
            depois = item;
        });
        comum::log_linha(QStringLiteral("[AGENDA] %1 (%2): %3")
                             .arg(marcar ? QStringLiteral("Confirmado") : QStringLiteral("Confirmação desfeita"), c->slug,
                                  core::qs(depois.dump())));
    } catch (const ConsultaAusente&) {
        _alert(kTituloAgenda, kConsultaAusente);
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[AGENDA] Erro ao marcar confirmação: %1").arg(QString::fromUtf8(e.what())));
        _alert(kTituloAgenda, core::mensagem_de_falha(e, QStringLiteral("Não foi possível marcar a confirmação.")));
    }
    _ag_indice_atualizado();
    _ag_render_lista_dia(false);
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

void MainApp::ag_cancelar_selecionado() {
    const auto c = consulta_escolhida(w<QListWidget>(kTelaAgenda, QStringLiteral("ag_lista_dia")));
    if (!c || !_ag_dia_lista.isValid()) {
        _alert(kTituloAgenda, QStringLiteral("Escolha um agendamento na lista do dia."));
        return;
    }
    const QDate dia = _ag_dia_lista;
    const QString hora = c->hora.isEmpty() ? QStringLiteral("--:--") : c->hora;
    auto* pergunta = new dialogos::DialogoEscolha(
        m_janela, QStringLiteral("ag_popup_cancelar"), kTituloAgenda,
        QStringLiteral("Cancelar o agendamento de %1 em %2 às %3?").arg(c->nome, dia.toString(QStringLiteral("dd/MM/yyyy")), hora),
        QStringLiteral("Manter"), QStringLiteral("Cancelar agendamento"));
    connect(pergunta, &dialogos::DialogoEscolha::escolhido, this, [this, c = *c, dia](int opcao) {
        if (opcao != 2) return;
        // The message waits for the dialog to be gone, as after the double-booking question.
        agendar(0.15, [this, c, dia] {
            try {
                const core::Json antigo =
                    _ag_alterar_consulta(c.slug, dia, c.hora, c.obs, [](core::Json& lista, int pos) {
                        lista.erase(static_cast<size_t>(pos));
                    });
                comum::log_linha(QStringLiteral("[AGENDA] Cancelado (%1): %2").arg(c.slug, core::qs(antigo.dump())));
                _alert(kTituloAgenda, QStringLiteral("Agendamento cancelado."));
            } catch (const ConsultaAusente&) {
                _alert(kTituloAgenda, kConsultaAusente);
            } catch (const std::exception& e) {
                comum::log_linha(QStringLiteral("[AGENDA] Erro ao cancelar: %1").arg(QString::fromUtf8(e.what())));
                _alert(kTituloAgenda, core::mensagem_de_falha(e, QStringLiteral("Não foi possível cancelar o agendamento.")));
            }
            _ag_indice_atualizado();
            _ag_render_marcas(false);
            _ag_render_lista_dia(false);
        });
    });
    pergunta->abrir(1);
}

void MainApp::ag_remarcar_selecionado() {
    const auto c = consulta_escolhida(w<QListWidget>(kTelaAgenda, QStringLiteral("ag_lista_dia")));
    if (!c || !_ag_dia_lista.isValid()) {
        _alert(kTituloAgenda, QStringLiteral("Escolha um agendamento na lista do dia."));
        return;
    }
    const QDate dia = _ag_dia_lista;
    const QString data = dia.toString(QStringLiteral("dd/MM/yyyy"));
    const QString hora = c->hora.isEmpty() ? QStringLiteral("--:--") : c->hora;
    auto* d = new dialogos::DialogoRemarcar(m_janela, QStringLiteral("%1, %2 às %3").arg(c->nome, data, hora), data, c->hora);
    QPointer<QWidget> guarda(d);
    connect(d, &dialogos::DialogoRemarcar::confirmado, this,
            [this, guarda, c = *c, dia](const QString& nova_data, const QString& nova_hora) {
                _ag_remarcar(guarda, c.slug, dia, c.hora, c.obs, nova_data, nova_hora);
            });
    d->abrir();
}

void MainApp::_ag_remarcar(QPointer<QWidget> dialogo, const QString& slug, const QDate& data,
                           const QString& hora, const QString& obs, const QString& nova_data, const QString& nova_hora) {
    // The checks of a new booking, with the same messages; the dialog stays open to correct.
    const auto v = agenda::validar(nova_data, nova_hora);
    if (v.erro != agenda::Erro::Nenhum) {
        _alert(kTituloAgenda, agenda::mensagem(v.erro));
        return;
    }
    if (auto* d = qobject_cast<dialogos::DialogoRemarcar*>(dialogo.data())) d->fechar();

    auto gravar = [this, slug, data, hora, obs, v] {
        const QString destino = QStringLiteral("%1 às %2").arg(v.data.toString(QStringLiteral("dd/MM/yyyy")), v.hora);
        try {
            core::Json novo;
            _ag_alterar_consulta(slug, data, hora, obs, [&](core::Json& lista, int pos) {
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
            _alert(kTituloAgenda, QStringLiteral("Agendamento remarcado para %1.").arg(destino));
        } catch (const ConsultaAusente&) {
            _alert(kTituloAgenda, kConsultaAusente);
        } catch (const std::exception& e) {
            comum::log_linha(QStringLiteral("[AGENDA] Erro ao remarcar: %1").arg(QString::fromUtf8(e.what())));
            _alert(kTituloAgenda, core::mensagem_de_falha(e, QStringLiteral("Não foi possível remarcar o agendamento.")));
            return;
        }
        // The list follows the appointment to its new day (and month).
        _ag_dia_lista = v.data;
        _ag_indice_atualizado();
        if (_ag_mes != v.data.month() || _ag_ano != v.data.year()) {
            _ag_mes = v.data.month();
            _ag_ano = v.data.year();
            _ag_render_calendar();
        } else {
            _ag_render_marcas(false);
            _ag_marcar_dia_escolhido();
        }
        _ag_render_lista_dia(false);
    };

    // The double-booking rule of a new booking; the appointment itself does not count.
    QStringList nomes;
    bool proprio = false;
    for (const indice_agenda::Consulta& o : _ag_indice_atualizado().no_horario(v.data, v.hora)) {
        if (!proprio && o.slug == slug && o.data == data && o.hora == hora && o.obs == obs) {
            proprio = true;
            continue;
        }
        if (!nomes.contains(o.nome)) nomes << o.nome;
    }
    // The message waits for the dialog to be gone, as after the double-booking question.
    if (nomes.isEmpty()) {
        agendar(0.15, gravar);
        return;
    }
    const QString dia_txt = v.data.toString(QStringLiteral("dd/MM/yyyy"));
    comum::log_linha(QStringLiteral("[AGENDA] Horário ocupado: %1 %2 (%3)").arg(dia_txt, v.hora, nomes.join(QStringLiteral(", "))));
    auto* aviso = new dialogos::DialogoConflito(m_janela, kTituloAgenda, dialogos::texto_conflito(dia_txt, v.hora, nomes));
    connect(aviso, &dialogos::DialogoConflito::confirmado, this, [this, gravar] { agendar(0.15, gravar); });
    aviso->abrir();
}
