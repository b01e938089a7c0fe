#pragma once

// The file chooser of the clinic program: the current folder's path with a "Pasta acima"
// button above an icon view of its folders and of the files its name filters let through,
// and "Cancelar" and the choose button below. Activating a folder opens it; activating a
// file, or pressing the choose button, closes the chooser and hands the chosen file over
// with the signal `escolhido`. Cancelling (its button, Escape, a click outside the popup)
// hands nothing over. The chooser is deleted when it closes.
//
// The saved charts and the clinic's logo each have their own chooser; what tells them apart
// is in Opcoes, and Opcoes::registros_odontograma and Opcoes::logo give each one's.

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

class QFileSystemModel;

namespace Ui {
class SeletorArquivos;
}

namespace dialogos {

class SeletorArquivos : public QDialog {
    Q_OBJECT

public:
    struct Opcoes {
        enum class Forma {
            // A frameless popup of the size given, over the middle of the window, with the
            // message popups' title bar; a click outside closes it. No button is the default.
            Popup,
            // A modal dialog window, first of the size given, which the user may resize.
            Janela,
        };
        Forma forma = Forma::Janela;
        QString nome;    // object name of the window
        QString titulo;  // window title, and the title bar's text in a popup
        QSize tamanho;
        QString pasta;         // the folder it opens on
        QStringList filtros;   // file name patterns (case is ignored); folders are always listed
        QString texto_escolher;
        // The choose button is enabled only while a file is selected, and it is the default
        // button; otherwise it is always enabled and, without a file selected, hands over an
        // empty path.
        bool escolha_so_com_arquivo = false;
        // Object names of the parts: "Pasta acima", the path, the list, "Cancelar", choose.
        QString id_subir, id_pasta, id_lista, id_cancelar, id_escolher;
        int margem = 8;          // around the content
        int altura_rodape = 0;   // the buttons' row; 0: as high as its buttons
        QSize grade;             // the list's grid cell
        Qt::TextElideMode corte = Qt::ElideRight;  // of a name too long for its cell
        bool pasta_nativa = false;        // the path with the system's separators
        bool pasta_selecionavel = false;  // the path can be selected with the mouse
        // Icons from the style where the desktop's icon theme has none.
        bool icones_reserva = false;

        // Saved chart records (.json) of a patient's folder.
        static Opcoes registros_odontograma(const QString& pasta, QSize janela);
        // The clinic's logo (PNG or JPEG).
        static Opcoes logo(const QString& pasta, QSize janela);
    };

    SeletorArquivos(QWidget* janela, Opcoes opcoes);
    ~SeletorArquivos() override;

    // Shows it with the list focused.
    void abrir();

Q_SIGNALS:
    // After the chooser has closed: the chosen file's path, or an empty text.
    void escolhido(const QString& caminho);

private:
    void abrir_pasta(const QString& pasta);
    // The selected file, or an empty text when nothing or a folder is selected.
    QString selecionado() const;
    void enviar(const QString& caminho);

    std::unique_ptr<Ui::SeletorArquivos> m_ui;
    Opcoes m_opcoes;
    QFileSystemModel* m_modelo = nullptr;
};

}  // namespace dialogos
