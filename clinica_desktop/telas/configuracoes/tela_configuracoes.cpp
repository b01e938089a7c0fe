/*
 * Runs the settings screen: the clinic's identity fields, its logo and the message templates, all
 * read and written through the context's dados(). preparar finds the widgets, connects the buttons
 * and fills the form; saving writes the identity first and the templates second, then shows what
 * was stored. m_mostrada keeps the identity as the form last showed it and goes along with each
 * save. A chosen logo is imported on a background thread, one at a time, and the preview is then
 * drawn again from the stored bytes.
 */
#include "clinica_desktop/telas/configuracoes/tela_configuracoes.h"

#include "clinica_desktop/core/mensagens.h"
#include "clinica_desktop/core/trava.h"
#include "clinica_desktop/dados/clinica.h"
#include "clinica_desktop/dialogos/dialogo_escolha.h"
#include "clinica_desktop/dialogos/seletor_arquivos.h"
#include "clinica_desktop/telas/apoio.h"
#include "clinica_desktop/telas/contexto.h"
#include "comum/log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QThread>
#include <exception>
#include <memory>
#include <optional>

namespace telas {

namespace {

const QString kTelaConfig = QStringLiteral("configpage");

using apoio::erro_de;
using apoio::ligar_botao;

void por_texto(QWidget* w, const QString& t) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
}

// Trims what was typed, so stray spaces around a value are not saved; por_texto later shows the
// stored form of it.
QString texto_de(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().trimmed();
    return {};
}

// The settings screen's editor of each template.
struct EditorModelo {
    // Pairs an editor's id with a pointer to the Modelos member it edits, so p.*e.texto reaches
    // the right text for each row.
    const char* id;
    QString mensagens::Modelos::*texto;
};
// Loading, saving and restoring the defaults all loop over this table, so a new template needs one
// row here and its editor in the layout.
constexpr EditorModelo kEditoresModelos[] = {
    {"inp_msg_confirmacao", &mensagens::Modelos::confirmacao},
    {"inp_msg_confirmacao_responsavel", &mensagens::Modelos::confirmacao_responsavel},
    {"inp_msg_aniversario", &mensagens::Modelos::aniversario},
    {"inp_msg_aniversario_responsavel", &mensagens::Modelos::aniversario_responsavel},
};

}  // namespace

TelaConfiguracoes::TelaConfiguracoes(Contexto& ctx, QObject* parent) : QObject(parent), m_ctx(ctx) {}

// Waits for a running import, because its thread works on the context's dados through a plain
// pointer and must not outlive what it uses.
TelaConfiguracoes::~TelaConfiguracoes() { esperar(); }

void TelaConfiguracoes::esperar() {
    if (_thread_logo) _thread_logo->wait();
}

template <typename T>
T* TelaConfiguracoes::widget(const QString& id) const {
    return qobject_cast<T*>(m_ctx._w(kTelaConfig, id));
}

// Meant to run once for a given set of widgets: each call connects the buttons again, and a second
// one would make every press act twice. Before it runs, the other methods have no fields to fill
// or read.
void TelaConfiguracoes::preparar() {
    if (!m_ctx.tela(kTelaConfig)) return;
    m_nome_clinica = widget<QWidget>(QStringLiteral("inp_nome_clinica"));
    m_telefone = widget<QWidget>(QStringLiteral("inp_telefone"));
    m_email = widget<QWidget>(QStringLiteral("inp_email"));
    m_endereco = widget<QWidget>(QStringLiteral("inp_endereco"));
    m_nome_dentista = widget<QWidget>(QStringLiteral("inp_nome_dentista"));
    m_cro = widget<QWidget>(QStringLiteral("inp_cro"));
    m_logo_img = widget<QWidget>(QStringLiteral("img_logo_preview"));
    ligar_botao(widget<QWidget>(QStringLiteral("btn_logo_load")), this, [this] { abrir_seletor_de_logo(); });
    // The button asks before the logo goes (there is no undo); without a logo there is nothing
    // to ask and the removal only clears the preview.
    ligar_botao(widget<QWidget>(QStringLiteral("btn_logo_remove")), this, [this] {
        if (!m_ctx.dados().tem_logo()) {
            remover_logo();
            return;
        }
        auto* pergunta = new dialogos::DialogoEscolha(
            m_ctx.janela(), QStringLiteral("cfg_popup_remover_logo"), QStringLiteral("Logo"),
            QStringLiteral("Remover o logo da clínica?\nEle deixa de aparecer no cadastro e nos relatórios em PDF."),
            QStringLiteral("Cancelar"), QStringLiteral("Remover logo"));
        // The choices count from 1 in the order given above, Cancelar then Remover logo, so only 2
        // removes; any other answer leaves the logo alone.
        connect(pergunta, &dialogos::DialogoEscolha::escolhido, this, [this](int opcao) {
            if (opcao == 2) remover_logo();
        });
        pergunta->abrir(1);
    });
    ligar_botao(widget<QWidget>(QStringLiteral("btn_salvar_config")), this, [this] { salvar_form(); });
    ligar_mensagens();
    // Filled last, once the fields have been found, since por_texto skips a widget that is not
    // there.
    carregar_form();
    atualizar_logo();
}

// The value is dropped on purpose: the read is what counts, and neither the form nor m_mostrada
// changes.
void TelaConfiguracoes::verificar_arquivo() const {
    m_ctx.dados().configuracao();
}

// Replaces whatever is typed in the form, unsaved changes included, with the stored settings, and
// then does the same for the templates.
void TelaConfiguracoes::carregar_form() {
    const config_clinica::ConfigClinica cfg = m_ctx.dados().configuracao();
    por_texto(m_nome_clinica, cfg.nome_clinica);
    por_texto(m_telefone, cfg.telefone);
    por_texto(m_email, cfg.email);
    por_texto(m_endereco, cfg.endereco);
    por_texto(m_nome_dentista, cfg.nome_dentista);
    por_texto(m_cro, cfg.cro);
    // Must match what the fields were just given, as the next save passes it on as the starting
    // point of the user's edits.
    m_mostrada = cfg;
    carregar_mensagens();
}

// Saves the identity and then the templates inside one try, so the success message appears only
// when both went through. A failure in either is logged and told, and what was typed stays in the
// fields not yet refreshed.
void TelaConfiguracoes::salvar_form() {
    try {
        config_clinica::ConfigClinica cfg;
        cfg.nome_clinica = texto_de(m_nome_clinica);
        cfg.telefone = texto_de(m_telefone);
        cfg.email = texto_de(m_email);
        cfg.endereco = texto_de(m_endereco);
        cfg.nome_dentista = texto_de(m_nome_dentista);
        cfg.cro = texto_de(m_cro);
        // Takes both what the form last showed and what it holds now. A field equal in both was
        // not edited here, which lets a change made elsewhere be told apart from one made on this
        // form.
        const auto gravada = m_ctx.dados().gravar_configuracao(m_mostrada, cfg);
        // The form shows what the file now holds, another computer's changes included.
        for (const auto& [inp, valor] : {std::pair{m_nome_clinica, gravada.nome_clinica},
                                         {m_telefone, gravada.telefone},
                                         {m_email, gravada.email},
                                         {m_endereco, gravada.endereco},
                                         {m_nome_dentista, gravada.nome_dentista},
                                         {m_cro, gravada.cro}})
            por_texto(inp, valor);
        // Updated before the templates are written: if that second step throws, the next save
        // still starts from the identity already stored.
        m_mostrada = gravada;
        salvar_mensagens();
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[CONFIG] Falha ao salvar clinica.json: %1").arg(erro_de(e)));
        m_ctx._alert(QStringLiteral("Configurações"),
               core::mensagem_de_falha(e, QStringLiteral("Não foi possível salvar. Tente novamente.")));
        return;
    }
    m_ctx._alert(QStringLiteral("Configurações"), QStringLiteral("Configurações salvas com sucesso."));
}

void TelaConfiguracoes::atualizar_logo() {
    auto* img = qobject_cast<QLabel*>(m_logo_img.data());
    if (!img) return;
    // Cleared first, then read again from what is stored: a logo replaced under the same name
    // must show its new content, never a cached picture.
    img->setPixmap(QPixmap());
    // No stored logo, or bytes that do not decode, give a null image, and the preview stays empty.
    const QImage logo = QImage::fromData(m_ctx.dados().logo());
    if (logo.isNull()) return;
    QSize area = img->contentsRect().size();
    // An area under 16 in either direction is too small to be of use. expandedTo takes the larger
    // value per side: a minimum size of 100x200 gives 220x200. A 440x130 logo scaled into 220x130
    // comes out as 220x65.
    if (area.width() < 16 || area.height() < 16) area = img->minimumSize().expandedTo(QSize(220, 130));
    img->setPixmap(QPixmap::fromImage(logo.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TelaConfiguracoes::remover_logo() {
    try {
        m_ctx.dados().remover_logo();
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[CONFIG] Falha ao remover logo: %1").arg(erro_de(e)));
        // Only a busy file is told to the user; other failures go to the log alone. The preview is
        // redrawn in either case, so it shows what is really stored.
        if (dynamic_cast<const core::ArquivoOcupado*>(&e))
            m_ctx._alert(QStringLiteral("Logo"), core::mensagem_de_falha(e, {}));
    }
    atualizar_logo();
}

// Gives the first candidate that exists as a folder: with no Pictures but an Imagens in the home
// folder, the chooser opens in Imagens. The order therefore matters, and the home folder must come
// after its own subfolders.
QString TelaConfiguracoes::pasta_inicial_do_logo() const {
    const QString casa = QDir::homePath();
    const QStringList candidatas = {
        QDir(casa).filePath(QStringLiteral("Pictures")), QDir(casa).filePath(QStringLiteral("Imagens")),
        QDir(casa).filePath(QStringLiteral("Desktop")),  QDir(casa).filePath(QStringLiteral("Área de Trabalho")),
        casa,                                            m_ctx.base(),
    };
    for (const QString& c : candidatas) {
        if (!c.isEmpty() && QFileInfo(c).isDir()) return c;
    }
    return QDir::currentPath();
}

void TelaConfiguracoes::abrir_seletor_de_logo() {
    // Closes a chooser still open from an earlier press, so two of them cannot both deliver a
    // file.
    if (_logo_popup) _logo_popup->close();
    const QSize janela = m_ctx.janela() ? m_ctx.janela()->size() : QSize(1180, 760);
    auto* dlg = new dialogos::SeletorArquivos(
        m_ctx.janela(), dialogos::SeletorArquivos::Opcoes::logo(pasta_inicial_do_logo(), janela));
    // Connected before the dialog opens, so no choice is missed. An empty path means nothing was
    // chosen. The catch covers only the checks and the start of the import; what fails on the
    // thread comes back through falha.
    connect(dlg, &dialogos::SeletorArquivos::escolhido, this, [this](const QString& arquivo) {
        if (arquivo.isEmpty()) return;
        try {
            logo_escolhido(arquivo);
        } catch (const std::exception& e) {
            comum::log_linha(QStringLiteral("[CONFIG] Erro ao salvar logo: %1").arg(erro_de(e)));
        }
    });
    _logo_popup = dlg;
    dlg->abrir();
}

// Refuses an unfit file with a message before any thread exists, then imports it in the background
// and returns at once. The preview changes only when the thread has finished without a failure.
void TelaConfiguracoes::logo_escolhido(const QString& filepath) {
    const QString titulo = QStringLiteral("Logo");
    if (const auto msg = config_clinica::verificar_logo(filepath)) {
        m_ctx._alert(titulo, *msg);
        return;
    }
    if (config_clinica::eh_jpeg(filepath) && !config_clinica::jpeg_disponivel()) {
        m_ctx._alert(titulo, config_clinica::mensagem_sem_jpeg());
        return;
    }
    // One import at a time: the busy pointer says one is under way.
    if (_thread_logo) return;
    // Decoding and shrinking a large photo takes a moment: done in the background, so the
    // window keeps painting (the file chooser does not stay frozen on screen). What went
    // wrong comes back as the log's text and the user's message.
    auto falha = std::make_shared<std::optional<std::pair<QString, QString>>>();
    dados::Clinica* dados = &m_ctx.dados();
    // An exception that leaves a thread's function ends the program, so it is caught here and
    // turned into text. The function touches no widget, as those belong to the window's thread.
    // falha is shared because logo_escolhido returns before the thread is done.
    QThread* t = QThread::create([filepath, dados, falha] {
        try {
            dados->gravar_logo(filepath);
        } catch (const std::exception& e) {
            *falha = std::pair(erro_de(e), core::mensagem_de_falha(
                                               e, QStringLiteral("Não foi possível salvar o logo.\nTente outra imagem.")));
        }
    });
    // Set only after the check for a running import, so each override is paired with the one
    // restore in the finished handler.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // With this object as context the handler runs in its thread, not the worker's, so it may use
    // the cursor, the alert and the preview. By then the worker has ended and falha is no longer
    // written.
    connect(t, &QThread::finished, this, [this, titulo, falha] {
        QApplication::restoreOverrideCursor();
        if (*falha) {
            comum::log_linha(QStringLiteral("[CONFIG] Erro ao salvar logo: %1").arg((*falha)->first));
            m_ctx._alert(titulo, (*falha)->second);
            return;
        }
        atualizar_logo();
    });
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    _thread_logo = t;
    t->start();
}

// ---- the message templates ---------------------------------------------------------------

void TelaConfiguracoes::ligar_mensagens() {
    if (auto* marcadores = widget<QLabel>(QStringLiteral("lbl_msg_marcadores"))) {
        marcadores->setText(QStringLiteral("Marcadores que o programa preenche: %1. "
                                           "{data} e {hora} são os da consulta; {idade} é a idade que o paciente completa; "
                                           "{responsavel} é o primeiro nome do responsável, nas mensagens que vão para ele.")
                                .arg(mensagens::marcadores().join(QStringLiteral(", "))));
    }
    if (auto* padrao = widget<QAbstractButton>(QStringLiteral("btn_msg_padrao"))) {
        // Only fills the editors: the defaults reach the file when the user saves, and until then
        // reloading the form brings the stored texts back.
        connect(padrao, &QAbstractButton::clicked, this, [this] {
            const auto p = mensagens::padrao();
            for (const EditorModelo& e : kEditoresModelos)
                if (auto* edit = widget<QPlainTextEdit>(QString::fromLatin1(e.id))) edit->setPlainText(p.*e.texto);
        });
    }
}

void TelaConfiguracoes::carregar_mensagens() {
    const auto m = m_ctx.dados().modelos_de_mensagem();
    for (const EditorModelo& e : kEditoresModelos)
        if (auto* edit = widget<QPlainTextEdit>(QString::fromLatin1(e.id))) edit->setPlainText(m.*e.texto);
}

// Starts from the stored templates and overwrites only those with an editor on screen. An
// exception is not caught here and reaches salvar_form, which tells the user.
void TelaConfiguracoes::salvar_mensagens() {
    // A template missing from the layout keeps what the file holds.
    mensagens::Modelos novo = m_ctx.dados().modelos_de_mensagem();
    bool algum = false;
    for (const EditorModelo& e : kEditoresModelos) {
        if (auto* edit = widget<QPlainTextEdit>(QString::fromLatin1(e.id))) {
            novo.*e.texto = edit->toPlainText();
            algum = true;
        }
    }
    // With no editor in the layout there is nothing to change, so the file is not written.
    if (!algum) return;
    const auto gravado = m_ctx.dados().gravar_modelos_de_mensagem(novo);
    // An emptied text shows its default again, as saved.
    for (const EditorModelo& e : kEditoresModelos) {
        auto* edit = widget<QPlainTextEdit>(QString::fromLatin1(e.id));
        // setPlainText moves the cursor to the start and drops the undo history, so an editor
        // already showing the stored text is left as it is.
        if (edit && edit->toPlainText() != gravado.*e.texto) edit->setPlainText(gravado.*e.texto);
    }
}

}  // namespace telas
