// Agenda screen: month calendar, hour and minute inputs, patient search and the
// appointments appended to the patient's record.

#include "clinica_desktop/agenda.h"
#include "clinica_desktop/cadastros.h"
#include "clinica_desktop/core/indice_agenda.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/trava.h"
#include "clinica_desktop/dialogos/dialogo_conflito.h"
#include "clinica_desktop/main_app.h"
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
#include <QVBoxLayout>

namespace {

const QString kTela = QStringLiteral("agendapage");
const QString kSemPaciente = QStringLiteral("Paciente selecionado: —");

QString cor_css(double r, double g, double b, double a) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRound(r * 255))
        .arg(qRound(g * 255))
        .arg(qRound(b * 255))
        .arg(qRound(a * 255));
}

using listas_ui::botao_plano;
using listas_ui::esvaziar;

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

// Runs a function when the agenda screen comes into view.
class FiltroExibicao : public QObject {
public:
    FiltroExibicao(QObject* dono, std::function<void()> f) : QObject(dono), m_f(std::move(f)) {}

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::Show && obj == parent()) m_f();
        return QObject::eventFilter(obj, ev);
    }

private:
    std::function<void()> m_f;
};

QString contagem_texto(int n) {
    return n == 1 ? QStringLiteral("1 agendamento") : QStringLiteral("%1 agendamentos").arg(n);
}

}  // namespace

void MainApp::_ag_setup() {
    if (!tela(kTela)) return;
    const QDate hoje = QDate::currentDate();
    _ag_mes = hoje.month();
    _ag_ano = hoje.year();
    _ag_render_calendar();

    // The month's marks and the day list follow the records each time the screen is shown
    // (another computer or the patient form may have changed them meanwhile).
    if (QWidget* pagina = tela(kTela)) {
        pagina->installEventFilter(new FiltroExibicao(pagina, [this] {
            _ag_indice_atualizado();
            _ag_render_marcas(false);
            _ag_render_lista_dia(false);
        }));
    }
    if (auto* lista = w<QListWidget>(kTela, QStringLiteral("ag_lista_dia"))) {
        // Choosing a row (click, or Enter on the current one) makes its patient the agenda's.
        auto escolher = [this](QListWidgetItem* item) {
            const QString slug = item ? item->data(Qt::UserRole).toString() : QString();
            if (!slug.isEmpty()) _ag_select_paciente(slug);
        };
        connect(lista, &QListWidget::itemClicked, this, escolher);
        connect(lista, &QListWidget::itemActivated, this, escolher);
    }

    // The time the save control passes is shown beside the inputs as the user types; with
    // both inputs empty it stays empty, so a forgotten time is refused instead of becoming
    // midnight.
    auto* hh = w<QLineEdit>(kTela, QStringLiteral("ag_inp_hh"));
    auto* mm = w<QLineEdit>(kTela, QStringLiteral("ag_inp_mm"));
    auto* previa = w<QLabel>(kTela, QStringLiteral("ag_lbl_hora"));
    for (QLineEdit* campo : {hh, mm}) {
        if (!campo) continue;
        campo->installEventFilter(new FiltroFoco(campo, this));
        if (previa && hh && mm) {
            connect(campo, &QLineEdit::textChanged, previa, [hh, mm, previa] {
                const bool vazio = hh->text().trimmed().isEmpty() && mm->text().trimmed().isEmpty();
                previa->setText(vazio ? QString() : agenda::hora_dos_campos(hh->text(), mm->text()));
            });
        }
    }
}

void MainApp::_ag_render_calendar() {
    auto* grade_w = _w(kTela, QStringLiteral("ag_grid_cal"));
    auto* titulo = w<QLabel>(kTela, QStringLiteral("ag_lbl_mes_ano"));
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
            b->setAccessibleName(QStringLiteral("Dia %1").arg(dia));
            connect(b, &QPushButton::clicked, this, [this, dia] { ag_click_dia(dia); });
            grade->addWidget(b, linha, c);
        }
    }
    _ag_render_marcas();
}

indice_agenda::Indice& MainApp::_ag_indice_atualizado(bool* mudou) {
    if (!_ag_indice) _ag_indice = std::make_unique<indice_agenda::Indice>(m_base);
    bool cursor = false;
    const bool m = _ag_indice->atualizar([&cursor](int n) {
        // Many records to read (the first use with thousands of patients): a busy cursor.
        if (n > 200 && qApp) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            cursor = true;
        }
    });
    if (cursor) QApplication::restoreOverrideCursor();
    if (mudou) *mudou = m;
    return *_ag_indice;
}

void MainApp::_ag_render_marcas(bool ler) {
    QWidget* pagina = tela(kTela);
    auto* grade = _w(kTela, QStringLiteral("ag_grid_cal"));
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
    auto* lista = w<QListWidget>(kTela, QStringLiteral("ag_lista_dia"));
    auto* titulo = w<QLabel>(kTela, QStringLiteral("ag_lbl_dia"));
    if (!lista || !_ag_dia_lista.isValid()) return;
    if (ler || !_ag_indice) _ag_indice_atualizado();
    const auto consultas = _ag_indice->do_dia(_ag_dia_lista);
    const QString data = _ag_dia_lista.toString(QStringLiteral("dd/MM/yyyy"));
    if (titulo) {
        titulo->setText(consultas.isEmpty() ? QStringLiteral("Agenda de %1").arg(data)
                                            : QStringLiteral("Agenda de %1 (%2)").arg(data).arg(consultas.size()));
    }
    // The day's title takes the place of the hint, which the smallest window has no room for.
    if (auto* dica = _w(kTela, QStringLiteral("ag_lbl_dica_cal"))) dica->hide();
    lista->clear();
    if (consultas.isEmpty()) {
        auto* vazio = new QListWidgetItem(QStringLiteral("Nenhum agendamento neste dia."), lista);
        vazio->setFlags(Qt::ItemIsEnabled);
        vazio->setData(Qt::UserRole + 1, QStringLiteral("vazio"));
        return;
    }
    for (const indice_agenda::Consulta& c : consultas) {
        QString texto = c.hora.isEmpty() ? QStringLiteral("--:--") : c.hora;
        texto += QStringLiteral("  ") + c.nome;
        if (!c.obs.isEmpty()) texto += QStringLiteral(" — ") + c.obs;
        auto* item = new QListWidgetItem(texto, lista);
        item->setData(Qt::UserRole, c.slug);
        // The row is cut at the list's edge: the whole line on hover.
        item->setToolTip(texto);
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
    auto* data = w<QLineEdit>(kTela, QStringLiteral("ag_inp_data"));
    if (!data || !_ag_mes || !_ag_ano) return;
    data->setText(agenda::data_do_dia(dia, *_ag_mes, *_ag_ano));
    // The day's appointments of every patient, read now; the marks follow when the records
    // changed since the month was drawn.
    _ag_dia_lista = QDate(*_ag_ano, *_ag_mes, dia);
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
    auto* hh = w<QLineEdit>(kTela, QStringLiteral("ag_inp_hh"));
    auto* mm = w<QLineEdit>(kTela, QStringLiteral("ag_inp_mm"));
    if (!hh || !mm) return {};
    return agenda::hora_dos_campos(hh->text(), mm->text());
}

QString MainApp::_parse_hora_flex(const QString& s) { return agenda::parse_hora_flex(s).value_or(QString()); }

void MainApp::ag_buscar_paciente(const QString& termo) {
    auto* lista = _w(kTela, QStringLiteral("ag_lista_pacientes"));
    if (!lista) return;
    QStringList nomes;
    try {
        nomes = cadastros::buscar(storage::patients_root(m_base), termo, QString());
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[AGENDA] Falha ao buscar pacientes: %1").arg(QString::fromUtf8(e.what())));
    }
    // Only the entries in view exist as buttons: every patient of a large data folder lists
    // at once.
    listas_ui::ListaVirtual::de(lista, 36, "ag_paciente", [this](const QString& slug) { _ag_select_paciente(slug); })
        ->definir(nomes);
    if (auto* rotulo = w<QLabel>(kTela, QStringLiteral("ag_lbl_sel"))) rotulo->setText(kSemPaciente);
}

void MainApp::_ag_select_paciente(const QString& slug) {
    _ag_paciente_sel = slug;
    if (!tela(kTela)) return;
    if (auto* rotulo = w<QLabel>(kTela, QStringLiteral("ag_lbl_sel")))
        rotulo->setText(QStringLiteral("Paciente selecionado: %1").arg(slug));
    if (auto* abrir = _w(kTela, QStringLiteral("ag_btn_abrir"))) abrir->setEnabled(true);
}

void MainApp::ag_limpar_selecao() {
    _ag_paciente_sel.clear();
    if (auto* abrir = _w(kTela, QStringLiteral("ag_btn_abrir"))) abrir->setEnabled(false);
}

void MainApp::ag_mostrar_agenda() {
    if (!tela(kTela)) return;
    const QString titulo = QStringLiteral("Agenda");
    QPointer<QWidget> abrir = _w(kTela, QStringLiteral("ag_btn_abrir"));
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

        QWidget* modal = m_layouts->instanciar(QStringLiteral("agenda_modal"), m_janela);
        if (!modal) throw std::runtime_error("layout agenda_modal.ui não encontrado");
        QWidget* lista = modal->findChild<QWidget*>(QStringLiteral("ag_modal_list"));
        if (!lista) {
            delete modal;
            throw std::runtime_error("AgendaModal sem ag_modal_list");
        }
        modal->setObjectName(QStringLiteral("AgendaModal"));
        modal->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        modal->setAttribute(Qt::WA_DeleteOnClose);
        if (auto* cab = modal->findChild<QLabel*>(QStringLiteral("ag_modal_titulo")))
            cab->setText(QStringLiteral("Agendamentos de %1").arg(_ag_paciente_sel));
        if (auto* fechar = modal->findChild<QPushButton*>(QStringLiteral("ag_modal_fechar")))
            connect(fechar, &QPushButton::clicked, modal, &QWidget::close);

        QLayout* lay = esvaziar(lista);
        auto rotulo = [lista](const QString& texto, int altura, double cinza) {
            auto* l = new QLabel(texto, lista);
            l->setFixedHeight(altura);
            l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cor_css(cinza, cinza, cinza, 1)));
            return l;
        };
        if (linhas.isEmpty()) lay->addWidget(rotulo(QStringLiteral("(Sem agendamentos para este paciente)"), 28, 0.85));
        for (const QString& t : linhas) lay->addWidget(rotulo(t, 32, 0.95));
        if (auto* caixa = qobject_cast<QBoxLayout*>(lay)) caixa->addStretch(1);

        // Closing the modal, in any way, asks for the patient to be chosen again.
        connect(modal, &QObject::destroyed, this, [abrir] {
            if (abrir) abrir->setEnabled(false);
        });
        if (m_janela && m_janela->isVisible()) {
            const QRect area = m_janela->frameGeometry();
            modal->move(area.center() - QPoint(modal->width() / 2, modal->height() / 2));
        }
        modal->show();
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
        QString paciente = _ag_paciente_sel;
        if (paciente.isEmpty()) paciente = _cad_paciente_sel;
        if (paciente.isEmpty()) paciente = _paciente_atual();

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
    _ag_render_lista_dia(false);
}
