#include "clinica_desktop/dialogos/seletor_arquivos.h"

#include "clinica_desktop/dialogos/mensagem.h"
#include "ui_seletor_arquivos.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QStyle>

namespace dialogos {

namespace {

// Icons from the desktop's icon theme when it has one, else the style's own, so files and
// folders never show without an icon. The model asks for icons on its own reading thread, where
// neither the style nor the theme should be used (pixmaps belong to the GUI thread): both icons
// are made once on the GUI thread, and the reading thread only copies them.
class IconesArquivos : public QAbstractFileIconProvider {
public:
    IconesArquivos() : m_pasta(escolher(Folder, QStyle::SP_DirIcon)), m_arquivo(escolher(File, QStyle::SP_FileIcon)) {}
    QIcon icon(IconType tipo) const override { return tipo == Folder ? m_pasta : m_arquivo; }
    QIcon icon(const QFileInfo& info) const override { return info.isDir() ? m_pasta : m_arquivo; }

private:
    QIcon escolher(IconType tipo, QStyle::StandardPixmap reserva) const {
        QIcon i = QAbstractFileIconProvider::icon(tipo);
        if (!i.isNull() && !i.availableSizes().isEmpty()) return i;
        return QApplication::style()->standardIcon(reserva);
    }
    const QIcon m_pasta;
    const QIcon m_arquivo;
};

}  // namespace

SeletorArquivos::Opcoes SeletorArquivos::Opcoes::registros_odontograma(const QString& pasta, QSize janela) {
    Opcoes o;
    o.forma = Forma::Popup;
    o.nome = QStringLiteral("odo_popup_abrir");
    o.titulo = QStringLiteral("Abrir odontograma (.json)");
    o.tamanho = QSize(qRound(janela.width() * 0.85), qRound(janela.height() * 0.85));
    o.pasta = pasta;
    o.filtros = {QStringLiteral("*.json")};
    o.texto_escolher = QStringLiteral("Abrir");
    o.escolha_so_com_arquivo = false;
    o.id_subir = QStringLiteral("odo_btn_pasta_acima");
    o.id_pasta = QStringLiteral("odo_lbl_pasta");
    o.id_lista = QStringLiteral("odo_lista_arquivos");
    o.id_cancelar = QStringLiteral("odo_btn_cancelar_abrir");
    o.id_escolher = QStringLiteral("odo_btn_abrir");
    o.margem = 12;
    o.altura_rodape = 0;
    // Wide enough for a whole record name ("odontograma_20240315_142501.json").
    o.grade = QSize(300, 96);
    o.corte = Qt::ElideMiddle;
    o.pasta_nativa = false;
    o.pasta_selecionavel = true;
    o.icones_reserva = true;
    return o;
}

SeletorArquivos::Opcoes SeletorArquivos::Opcoes::logo(const QString& pasta, QSize janela) {
    Opcoes o;
    o.forma = Forma::Janela;
    o.nome = QStringLiteral("popup_logo");
    o.titulo = QStringLiteral("Escolher logo (PNG/JPG até 20 MB)");
    o.tamanho = QSize(qRound(janela.width() * 0.9), qRound(janela.height() * 0.9));
    o.pasta = pasta;
    o.filtros = {QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")};
    o.texto_escolher = QStringLiteral("Escolher");
    o.escolha_so_com_arquivo = true;
    o.id_subir = QStringLiteral("btn_logo_subir");
    o.id_pasta = QStringLiteral("lbl_logo_pasta");
    o.id_lista = QStringLiteral("fc_logo");
    o.id_cancelar = QStringLiteral("btn_logo_cancelar");
    o.id_escolher = QStringLiteral("btn_logo_escolher");
    o.margem = 8;
    o.altura_rodape = 48;
    o.grade = QSize(120, 96);
    o.corte = Qt::ElideRight;
    o.pasta_nativa = true;
    o.pasta_selecionavel = false;
    o.icones_reserva = true;
    return o;
}

SeletorArquivos::SeletorArquivos(QWidget* janela, Opcoes opcoes)
    : QDialog(janela), m_ui(std::make_unique<Ui::SeletorArquivos>()), m_opcoes(std::move(opcoes)) {
    const Opcoes& o = m_opcoes;
    m_ui->setupUi(this);
    setObjectName(o.nome);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(o.titulo);
    setAccessibleName(o.titulo);

    m_ui->btn_subir->setObjectName(o.id_subir);
    m_ui->lbl_pasta->setObjectName(o.id_pasta);
    m_ui->lista->setObjectName(o.id_lista);
    m_ui->btn_cancelar->setObjectName(o.id_cancelar);
    m_ui->btn_escolher->setObjectName(o.id_escolher);
    m_ui->btn_escolher->setText(o.texto_escolher);
    m_ui->btn_escolher->setAccessibleName(o.texto_escolher);
    m_ui->corpo->layout()->setContentsMargins(o.margem, o.margem, o.margem, o.margem);
    if (o.altura_rodape > 0) m_ui->rodape->setFixedHeight(o.altura_rodape);
    m_ui->lista->setGridSize(o.grade);
    m_ui->lista->setTextElideMode(o.corte);
    if (o.pasta_selecionavel) m_ui->lbl_pasta->setTextInteractionFlags(Qt::TextSelectableByMouse);

    if (o.forma == Opcoes::Forma::Popup) {
        setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        setFixedSize(o.tamanho);
        m_ui->popup_titulo->setText(o.titulo);
        move(canto_centrado(janela, o.tamanho));
        // As in the message popups, Enter never presses a button by itself.
        for (QPushButton* b : {m_ui->btn_subir, m_ui->btn_cancelar, m_ui->btn_escolher}) b->setAutoDefault(false);
    } else {
        // The window manager shows the title.
        delete m_ui->popup_titulo;
        m_ui->popup_titulo = nullptr;
        setModal(true);
        resize(o.tamanho);
    }
    if (o.escolha_so_com_arquivo) {
        m_ui->btn_escolher->setEnabled(false);
        m_ui->btn_escolher->setDefault(true);
    }

    m_modelo = new QFileSystemModel(this);
    if (o.icones_reserva) {
        // The model does not own its icon provider, and its reading thread may still ask for
        // icons while the chooser goes away: one provider, made on the first chooser and kept
        // to the end (never destroyed, so its icons do not outlive the application's end).
        static IconesArquivos* const icones = new IconesArquivos;
        m_modelo->setIconProvider(icones);
    }
    m_modelo->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);  // hidden files stay hidden
    m_modelo->setNameFilters(o.filtros);
    m_modelo->setNameFilterDisables(false);
    m_ui->lista->setModel(m_modelo);

    if (o.escolha_so_com_arquivo) {
        // Enabled exactly while a file is selected (a folder cannot be chosen).
        connect(m_ui->lista->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { m_ui->btn_escolher->setEnabled(!selecionado().isEmpty()); });
    }
    connect(m_ui->lista, &QListView::activated, this, [this](const QModelIndex& i) {
        if (m_modelo->isDir(i))
            abrir_pasta(m_modelo->filePath(i));
        else
            enviar(m_modelo->filePath(i));
    });
    connect(m_ui->btn_escolher, &QPushButton::clicked, this, [this] { enviar(selecionado()); });
    connect(m_ui->btn_cancelar, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->btn_subir, &QPushButton::clicked, this, [this] {
        QDir d(m_modelo->rootPath());
        if (d.cdUp()) abrir_pasta(d.absolutePath());
    });

    abrir_pasta(o.pasta);
}

SeletorArquivos::~SeletorArquivos() = default;

void SeletorArquivos::abrir() {
    show();
    m_ui->lista->setFocus();
}

void SeletorArquivos::abrir_pasta(const QString& pasta) {
    m_ui->lista->setRootIndex(m_modelo->setRootPath(pasta));
    m_ui->lbl_pasta->setText(m_opcoes.pasta_nativa ? QDir::toNativeSeparators(pasta) : pasta);
    m_ui->lista->clearSelection();
    if (m_opcoes.escolha_so_com_arquivo) m_ui->btn_escolher->setEnabled(false);
}

QString SeletorArquivos::selecionado() const {
    for (const QModelIndex& i : m_ui->lista->selectionModel()->selectedIndexes())
        if (!m_modelo->isDir(i)) return m_modelo->filePath(i);
    return {};
}

void SeletorArquivos::enviar(const QString& caminho) {
    close();
    Q_EMIT escolhido(caminho);
}

}  // namespace dialogos

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_seletor_arquivos.cpp"
