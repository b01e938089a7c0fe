// Takes the user manual's pictures from the real clinic program. A copy of the assembled
// program folder gets a small clinic's data (patients, appointments, a saved chart, the
// clinic's settings and logo), MainApp runs on it with its real window, and each screen the
// manual describes is opened through the program's own operations and saved as a PNG.
//
//   capturas_manual <program folder> <folder for the pictures>
//
// Needs a display with a window system (scripts/capturas_manual.sh runs it under Xvfb): the
// budget screen's picture shows the real calculator docked beside the menu.

#include "clinica_desktop/core/anamnese.h"
#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/main_app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Folder that receives the pictures, as an absolute path. main fills it before anything is
// captured; salvar and capturar_pdf build their file paths from it.
QString g_saida;
// Failures counted by falha during the whole run. main returns 1 when it is not zero, so one
// screen that fails to open doesn't cost the pictures after it but still shows in the exit code.
int g_falhas = 0;

// Waits by running the event loop instead of plain sleeping, because painting, timers and dialogs
// of this same thread need their events handled meanwhile. The 5 ms sleep keeps the loop from
// using a whole core. Program code can therefore run inside any call to this function.
void esperar(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Tests the condition before the first wait, so one that already holds costs no time, then again
// about every 50 ms. Events are handled between tests, which is what lets the program under
// capture make the condition true.
bool esperar_ate(const std::function<bool()>& cond, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (cond()) return true;
        esperar(50);
    }
    // One last test after the deadline, for a condition that became true during the final 50 ms
    // wait.
    return cond();
}

// Reports to stderr and returns to the caller, which goes on with the next picture. The paths of
// saved pictures go to stdout, so the two can be separated.
void falha(const QString& o_que) {
    std::fprintf(stderr, "capturas_manual: %s\n", qPrintable(o_que));
    ++g_falhas;
}

// Saves a picture without transparency, at PNG's strongest compression.
void salvar(const QImage& img, const QString& nome) {
    const QString caminho = QDir(g_saida).filePath(nome + QStringLiteral(".png"));
    // The null test comes first, so an empty capture is reported as a failure under the picture's
    // path, in the same way as a file that can't be written.
    if (img.isNull() || !img.convertToFormat(QImage::Format_RGB32).save(caminho, "PNG", 0))
        falha(QStringLiteral("não salvou %1").arg(caminho));
    else
        std::printf("%s\n", qPrintable(caminho));
}

// Renders the widget itself, so windows lying over it don't appear in the picture. A null widget
// is counted as a failure, which lets callers pass the result of a lookup directly. The pause
// gives pending layout and painting time to finish.
void capturar(QWidget* w, const QString& nome) {
    if (!w) return falha(QStringLiteral("nada a capturar para %1").arg(nome));
    esperar(250);
    salvar(w->grab().toImage(), nome);
}

// What the screen shows inside a widget's rectangle, windows of other programs included.
void capturar_tela(QWidget* w, const QString& nome) {
    esperar(400);
    // grabWindow(0, ...) reads the screen, so the widget's corner is first turned into screen
    // coordinates. The calculator is a window of another process and would be absent from a
    // picture made with grab().
    const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
    salvar(QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage(), nome);
}

// The visible top-level window (a dialog, a popup) other than the program's main window.
QWidget* janela_aberta(const QWidget* principal) {
    // No early exit: when several windows qualify, the last one listed is returned. Callers close
    // the windows left over from one step before they open the next, so that a single candidate
    // remains.
    QWidget* achada = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != principal && w->isWindow() && !w->inherits("QMenu")) achada = w;
    return achada;
}

// Closes whatever a step left open, message boxes and menus included, and then lets the close
// events run. Callers don't touch a dialog's pointer or its children after this call, since
// closing may destroy them.
void fechar_janelas(const QWidget* principal) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != principal) w->close();
    esperar(100);
}

// Returns how many files it went through outside dados_local; 0 tells main that the folder held
// nothing to copy. A file that can't be copied is reported and the walk continues.
int copiar_arvore(const QString& origem, const QString& destino) {
    int copiados = 0;
    QDirIterator it(origem, QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString arq = it.next();
        // Folders are listed too, but they are created only as parents of files, so an empty
        // folder of the source doesn't appear in the copy.
        if (!it.fileInfo().isFile()) continue;
        const QString rel = QDir(origem).relativeFilePath(arq);
        // Leaves out the source's own data, so the pictures show just the invented clinic. The
        // path is relative to the source: "dados_local/config/x.json" is skipped,
        // "kv/main_saas.ui" is copied.
        if (rel.startsWith(QLatin1String("dados_local/"))) continue;
        const QString alvo = QDir(destino).filePath(rel);
        // QFile::copy doesn't create missing folders, so the parent has to exist first.
        QDir().mkpath(QFileInfo(alvo).path());
        if (!QFile::copy(arq, alvo)) falha(QStringLiteral("não copiou %1").arg(arq));
        // Keeps the source's permissions, such as the execute bit the calculator needs, and adds
        // writing for the owner, so that a file that is read-only in the source can still be
        // changed in the copy.
        QFile::setPermissions(alvo, QFile::permissions(arq) | QFileDevice::WriteOwner);
        ++copiados;
    }
    return copiados;
}

// Creates the file's folder first, so the callers below can name a path in a patient's or settings
// folder that doesn't exist yet.
void gravar(const QString& caminho, const core::Json& valor) {
    QDir().mkpath(QFileInfo(caminho).path());
    core::gravar_json_atomico(caminho, valor);
}

// Joins a day and a time as local time without a zone: 1 May 2024 with "08:00:00" gives
// "2024-05-01T08:00:00". The time is inserted as given, without a check.
QString iso(const QDate& d, const char* hora) {
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + QString::fromLatin1(hora);
}

// A small clinic: four patients, this month's appointments, two saved charts of one
// patient, the clinic's settings and its logo.
void preparar_dados(const QString& base) {
    // Dates are worked out from the day of the run, so the agenda and the birthday list have
    // entries whenever the pictures are taken.
    const QDate hoje = QDate::currentDate();
    const QDate mes(hoje.year(), hoje.month(), 1);
    struct Paciente {
        const char* nome;
        const char* cpf;
        const char* telefone;
        const char* email;
        const char* endereco;
        const char* nascimento;
    };
    // Two birthdays this month (one today) for the reception's list.
    const QByteArray niver_maria = QDate(1983, hoje.month(), hoje.day()).toString(QStringLiteral("dd/MM/yyyy")).toUtf8();
    // Pedro's birthday has to differ from Maria's, which is today: it falls on the 1st, or on the
    // 2nd when today is the 1st.
    const QByteArray niver_pedro =
        QDate(2012, hoje.month(), hoje.day() == 1 ? 2 : 1).toString(QStringLiteral("dd/MM/yyyy")).toUtf8();
    // The table holds bare pointers. The two computed birthdays point into the byte arrays above,
    // which must therefore stay alive as long as the table is read.
    const Paciente pacientes[] = {
        {"Ana Beatriz Conceição", "123.456.789-09", "(11) 98888-1111", "ana.beatriz@exemplo.com.br",
         "Rua das Flores, 10, Centro, São Paulo", "01/02/1990"},
        {"José da Silva", "987.654.321-00", "(11) 97777-2222", "jose.silva@exemplo.com.br",
         "Av. Brasil, 200, Jardim América, São Paulo", "15/08/1975"},
        {"Maria Oliveira Santos", "456.789.123-45", "(11) 96666-3333", "maria.santos@exemplo.com.br",
         "Rua XV de Novembro, 45, São Paulo", niver_maria.constData()},
        {"Pedro Henrique Lima", "321.654.987-11", "(11) 95555-4444", "pedro.lima@exemplo.com.br",
         "Rua Augusta, 1500, Consolação, São Paulo", niver_pedro.constData()},
    };
    // Appointments: day of this month, time, observation, patient.
    const struct {
        // Day of the current month. The shifted days are held inside it: on the 30th of a month
        // with 31 days, min(30 + 2, 31) gives 31; on the 3rd, max(3 - 5, 1) gives 1.
        int dia;
        const char* hora;
        const char* obs;
        // Position in the patients' table above, counted from 0: 1 is José. Reordering the
        // patients moves the appointments to other people.
        int paciente;
    } consultas[] = {
        {hoje.day(), "09:00", "Avaliação", 0},
        {hoje.day(), "10:30", "Restauração do dente 36", 1},
        {hoje.day(), "14:00", "Limpeza", 2},
        {std::min(hoje.day() + 2, mes.daysInMonth()), "08:30", "Retorno", 3},
        {std::min(hoje.day() + 7, mes.daysInMonth()), "16:00", "Clareamento: avaliação", 1},
        {std::max(hoje.day() - 5, 1), "11:00", "Extração do dente 85", 3},
    };
    // Position of the patient in hand, compared with each appointment's index. The `continue`
    // below belongs to the inner loop, so the increment at the end is reached for each patient.
    int i = 0;
    for (const Paciente& p : pacientes) {
        core::Json ficha = core::Json::object();
        ficha["nome"] = p.nome;
        ficha["cpf"] = p.cpf;
        ficha["telefone"] = p.telefone;
        ficha["email"] = p.email;
        ficha["endereco"] = p.endereco;
        ficha["nascimento"] = p.nascimento;
        ficha["atualizado_em"] = core::u8(iso(mes, "08:00:00"));
        ficha["agendamentos"] = core::Json::array();
        for (const auto& c : consultas) {
            if (c.paciente != i) continue;
            core::Json a = core::Json::object();
            // Written with two digits for month and day, so the 3rd of May becomes "2024-05-03".
            a["data"] = core::u8(QDate(mes.year(), mes.month(), c.dia).toString(QStringLiteral("yyyy-MM-dd")));
            a["hora"] = c.hora;
            a["obs"] = c.obs;
            a["criado_em"] = core::u8(iso(mes, "08:05:00"));
            ficha["agendamentos"].push_back(a);
        }
        // José alone gets a saved budget, as he is the patient whose chart, documents and registry
        // are photographed.
        if (i == 1) ficha["orcamento"] = core::Json{{"valor_final", 850.0}, {"salvo_em", core::u8(iso(mes, "09:00:00"))}};
        // The record is filed under the display name here, while main opens José as
        // "jose_da_silva". Changing his name means changing that string in main and in
        // preparar_anamnese too.
        gravar(storage::ficha_path(base, QString::fromUtf8(p.nome)), ficha);
        ++i;
    }

    // An earlier chart of José, kept as the first visit of his history.
    const QString odonto = storage::patient_folder(base, QStringLiteral("José da Silva"), QStringLiteral("odontograma"));
    // Two months back, so this visit stays apart from the one main records today. Qt shortens the
    // day where the month is too short: 30 April gives the last day of February.
    const QDate antes = hoje.addMonths(-2);
    core::Json marcas = core::Json::array();
    const struct {
        const char* dente;
        const char* texto;
    } anotacoes[] = {
        {"36", "Cárie na face oclusal: restauração em resina"},
        {"11", "Clareamento: avaliar na próxima consulta"},
        {"46", "Canal tratado; coroa provisória"},
    };
    for (const auto& a : anotacoes) {
        // The marks carry 10:15, five minutes before the chart's own time of 10:20.
        marcas.push_back(core::Json{{"dente", a.dente}, {"texto", a.texto}, {"modo", "adulto"}, {"ts", core::u8(iso(antes, "10:15:00"))}});
    }
    core::Json registro = core::Json::object();
    registro["paciente"] = core::u8(storage::titulo_slug(QStringLiteral("jose_da_silva")));
    registro["modo"] = "adulto";
    registro["marcacoes"] = marcas;
    registro["criado_em"] = core::u8(iso(antes, "10:20:00"));
    registro["snapshot_hide_points"] = true;
    // The name repeats the chart's date and time: a visit on 12 March 2024 at 10:20:00 becomes
    // odontograma_20240312_102000.json. Keep it in step with criado_em above.
    gravar(QDir(odonto).filePath(QStringLiteral("odontograma_%1_102000.json").arg(antes.toString(QStringLiteral("yyyyMMdd")))),
           registro);

    // The clinic's settings and logo.
    core::Json clinica = core::Json::object();
    clinica["nome_clinica"] = "Clínica Sorriso";
    clinica["telefone"] = "(11) 3333-4444";
    clinica["email"] = "contato@clinicasorriso.com.br";
    clinica["endereco"] = "Rua Vergueiro, 1000, Paraíso, São Paulo";
    clinica["nome_dentista"] = "Helena Costa";
    clinica["cro"] = "12345-SP";
    gravar(QDir(storage::config_root(base)).filePath(QStringLiteral("clinica.json")), clinica);
    // Drawn here instead of read from a file. Drawing text needs Qt's fonts, which is why main
    // creates the QApplication before it calls this function.
    QImage logo(320, 200, QImage::Format_ARGB32);
    logo.fill(QColor(13, 140, 255));
    QPainter pintor(&logo);
    pintor.setPen(Qt::white);
    pintor.setFont(QFont(QStringLiteral("DejaVu Sans"), 40, QFont::Bold));
    pintor.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("Sorriso"));
    // The painter has to let go of the image before it is saved.
    pintor.end();
    // QImage::save doesn't create folders, so the logo's folder is made first.
    QDir().mkpath(QDir(storage::config_root(base)).filePath(QStringLiteral("logo")));
    logo.save(QDir(storage::config_root(base)).filePath(QStringLiteral("logo/logo.png")));
}

// José's medical history: an allergy and a medicine in use, so the chart, the registry and the
// history show its alert.
void preparar_anamnese(const QString& base) {
    anamnese::Anamnese a;
    a.preenchida = true;
    // Answers every question with "no" first; the lines below then turn three of them to "yes".
    // Run after them, this loop would wipe those answers out.
    for (const auto& p : anamnese::perguntas()) a.resposta(QString::fromLatin1(p.id)).sim = false;
    a.resposta(QStringLiteral("alergia_medicamentos")).sim = true;
    a.resposta(QStringLiteral("alergia_medicamentos")).obs = QStringLiteral("penicilina");
    a.resposta(QStringLiteral("medicamentos_em_uso")).sim = true;
    a.resposta(QStringLiteral("medicamentos_em_uso")).obs = QStringLiteral("losartana 50 mg");
    a.resposta(QStringLiteral("hipertensao")).sim = true;
    a.resposta(QStringLiteral("hipertensao")).obs = QStringLiteral("controlada");
    // A record that can't be saved is counted as a failure instead of ending the program, so the
    // remaining pictures are still taken.
    try {
        anamnese::salvar(base, QStringLiteral("jose_da_silva"), a);
    } catch (const std::exception& e) {
        falha(QStringLiteral("anamnese não gravada: %1").arg(QString::fromUtf8(e.what())));
    }
}

// The medical history's dialog for the chart's patient.
void capturar_anamnese(MainApp& app, QWidget* janela) {
    app.abrir_anamnese(QStringLiteral("odonto"));
    esperar(300);
    QWidget* d = janela_aberta(janela);
    // The object name is checked because janela_aberta accepts any window: a message box shown in
    // place of the form must not be saved as its picture.
    if (d && d->objectName() == QLatin1String("popup_anamnese"))
        capturar(d, QStringLiteral("anamnese"));
    else
        falha(QStringLiteral("a anamnese não abriu"));
    fechar_janelas(janela);
}

// Looks a widget up by screen and id and reports a missing one, so callers need just an `if`
// around its use. A renamed id therefore makes the run fail in the end instead of quietly giving a
// picture with an empty field.
template <typename T = QWidget>
T* achar(MainApp& app, const char* tela, const char* id) {
    T* w = app.w<T>(QString::fromLatin1(tela), QString::fromLatin1(id));
    if (!w) falha(QStringLiteral("sem o widget %1 na tela %2").arg(QString::fromLatin1(id), QString::fromLatin1(tela)));
    return w;
}

// Sets the text from code, which in Qt emits textChanged but not textEdited. Anything that must
// follow from typing is called separately, as main does with the agenda's search.
void escrever(MainApp& app, const char* tela, const char* id, const char* texto) {
    if (auto* e = achar<QLineEdit>(app, tela, id)) e->setText(QString::fromUtf8(texto));
}

// The first page of a PDF as a picture, by poppler's pdftoppm.
void capturar_pdf(const QString& pdf, const QString& nome) {
    if (pdf.isEmpty() || !QFileInfo::exists(pdf)) return falha(QStringLiteral("sem o PDF para %1").arg(nome));
    // pdftoppm adds ".png" to this prefix; with -singlefile it adds no page number, so the name of
    // the result is known beforehand.
    const QString prefixo = QDir(g_saida).filePath(QStringLiteral("tmp_pdf"));
    // Blocks until the tool ends. A negative result means it couldn't be started or crashed, so a
    // missing pdftoppm is caught by the same test as an error of its own. At 72 dots per inch an
    // A4 page comes out at about 595 x 842 pixels.
    const int rc = QProcess::execute(QStringLiteral("pdftoppm"),
                                     {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                      QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                                      prefixo});
    QImage img(prefixo + QStringLiteral(".png"));
    // The image is already in memory. Removing the file before the test below keeps it out of the
    // pictures folder on failure as well.
    QFile::remove(prefixo + QStringLiteral(".png"));
    if (rc != 0 || img.isNull()) return falha(QStringLiteral("pdftoppm falhou para %1").arg(nome));
    salvar(img, nome);
}

// The shown window named `nome`, or null.
QWidget* dialogo_aberto(const char* nome) {
    // Finds a form by its object name, unlike janela_aberta, so another window open at the same
    // moment can't be taken for it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(nome)) return w;
    return nullptr;
}

// The newest PDF whose name begins with `prefixo` in `pasta`, or empty.
QString ultimo_pdf(const QString& pasta, const QString& prefixo) {
    // QDir::Time puts the most recently modified file first. A folder that is missing or has no
    // match gives an empty list, and the empty path is then reported by capturar_pdf.
    const QFileInfoList l = QDir(pasta).entryInfoList({prefixo + QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    return l.isEmpty() ? QString() : l.first().absoluteFilePath();
}

// The documents handed to a patient, from the chart's patient: the budget of the cart, a
// prescription and a certificate through their forms (each form and its PDF).
void capturar_documentos(MainApp& app, QWidget* janela, const QString& slug) {
    const QString pasta = storage::patient_folder(app.base(), slug, QStringLiteral("documentos"));
    // Uses the items main has just added on the budget screen, so the call has to come after them.
    // The PDF is then found as the newest "orcamento_" file in the patient's folder.
    app.gerar_orcamento_pdf();
    esperar(400);
    fechar_janelas(janela);
    capturar_pdf(ultimo_pdf(pasta, QStringLiteral("orcamento_")), QStringLiteral("documento_orcamento"));

    app.abrir_receituario(QStringLiteral("odonto"));
    esperar(300);
    QWidget* rec = dialogo_aberto("popup_receituario");
    // The lookups give null when the form didn't open, so the single test below covers both a
    // missing form and a missing control.
    auto* nome = rec ? rec->findChild<QLineEdit*>(QStringLiteral("rec_inp_nome")) : nullptr;
    auto* adicionar = rec ? rec->findChild<QAbstractButton*>(QStringLiteral("rec_btn_adicionar")) : nullptr;
    auto* gerar = rec ? rec->findChild<QAbstractButton*>(QStringLiteral("rec_btn_gerar")) : nullptr;
    if (!nome || !adicionar || !gerar) {
        falha(QStringLiteral("o receituário não abriu"));
    } else {
        // The patient is allergic to penicillin: an antibiotic of another class, which the
        // form takes without asking.
        const struct {
            const char *nome, *dose, *instrucoes;
        } meds[] = {{"Clindamicina 300 mg", "28 cápsulas", "Tomar 1 cápsula de 6 em 6 horas por 7 dias."},
                    {"Dipirona 500 mg", "10 comprimidos", "Tomar 1 comprimido de 6 em 6 horas se houver dor."}};
        // The same three fields are filled again for each medicine, and the click adds them to the
        // prescription before the next pass overwrites them.
        for (const auto& m : meds) {
            nome->setText(QString::fromUtf8(m.nome));
            rec->findChild<QLineEdit*>(QStringLiteral("rec_inp_dose"))->setText(QString::fromUtf8(m.dose));
            rec->findChild<QLineEdit*>(QStringLiteral("rec_inp_instrucoes"))->setText(QString::fromUtf8(m.instrucoes));
            adicionar->click();
        }
        // Typed but not added before the picture, so the form is shown with filled fields as well
        // as with the two medicines already added.
        nome->setText(QStringLiteral("Clorexidina 0,12%"));
        rec->findChild<QLineEdit*>(QStringLiteral("rec_inp_dose"))->setText(QStringLiteral("1 frasco"));
        rec->findChild<QLineEdit*>(QStringLiteral("rec_inp_instrucoes"))
            ->setText(QString::fromUtf8("Bochechar 15 ml por 1 minuto, 2 vezes ao dia, após a escovação."));
        if (auto* uso = rec->findChild<QComboBox*>(QStringLiteral("rec_cmb_uso"))) uso->setCurrentIndex(1);
        esperar(200);
        capturar(rec, QStringLiteral("documentos_receituario"));
        // Pressed after the picture, while the form was still as filled in. The wait leaves time
        // for the PDF to be written before it is looked for.
        gerar->click();
        esperar(600);
        fechar_janelas(janela);
        capturar_pdf(ultimo_pdf(pasta, QStringLiteral("receituario_")), QStringLiteral("documento_receituario"));
    }

    app.abrir_atestado(QStringLiteral("odonto"));
    esperar(300);
    QWidget* at = dialogo_aberto("popup_atestado");
    auto* inicio = at ? at->findChild<QLineEdit*>(QStringLiteral("at_inp_inicio")) : nullptr;
    auto* gerar_at = at ? at->findChild<QAbstractButton*>(QStringLiteral("at_btn_gerar")) : nullptr;
    if (!inicio || !gerar_at) {
        falha(QStringLiteral("o atestado não abriu"));
    } else {
        inicio->setText(QStringLiteral("14:00"));
        at->findChild<QLineEdit*>(QStringLiteral("at_inp_fim"))->setText(QStringLiteral("15:30"));
        esperar(200);
        capturar(at, QStringLiteral("documentos_atestado"));
        // Same order as for the prescription: picture of the form, then the PDF, then closing the
        // windows before the file is searched.
        gerar_at->click();
        esperar(600);
        fechar_janelas(janela);
        capturar_pdf(ultimo_pdf(pasta, QStringLiteral("atestado_")), QStringLiteral("documento_atestado"));
    }
}

}  // namespace

// Runs one long session in which steps lean on earlier ones: the patient found in the chart is
// used for the documents, and the budget items for their PDF. Reordering screens can empty a later
// picture. Returns 2 for wrong arguments, 1 when the copy or any picture failed, 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: capturas_manual <pasta do programa> <pasta das imagens>\n");
        return 2;
    }
    // The whole session lives in this folder, which is deleted with its contents when main
    // returns.
    QTemporaryDir trabalho(QDir::tempPath() + QStringLiteral("/Clinica-XXXXXX"));
    const QString casa = QDir(trabalho.path()).filePath(QStringLiteral("casa"));
    QDir().mkpath(casa);
    // Set before the QApplication exists, so that settings and caches looked up through HOME land
    // in the temporary folder and not in the real user's home.
    qputenv("HOME", casa.toLocal8Bit());
    QApplication aplicacao(argc, argv);
    const QString dist = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    g_saida = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(g_saida);
    // Checked before copying, so a mistyped argument doesn't copy an unrelated tree.
    if (!QFileInfo::exists(QDir(dist).filePath(QStringLiteral("kv")))) {
        std::fprintf(stderr, "capturas_manual: %s não é a pasta do programa\n", argv[1]);
        return 2;
    }
    const QString base = QDir(trabalho.path()).filePath(QStringLiteral("Clinica"));
    if (copiar_arvore(dist, base) == 0 || !QFileInfo::exists(QDir(base).filePath(QStringLiteral("kv/main_saas.ui")))) {
        std::fprintf(stderr, "capturas_manual: a pasta do programa não foi copiada\n");
        return 1;
    }
    preparar_dados(base);
    preparar_anamnese(base);

    auto app = std::make_unique<MainApp>(base);
    app->_abridor = QStringLiteral("true");
    app->iniciar();
    QWidget* janela = app->janela();
    // At the screen's corner the window lies within the primary screen, which is where
    // capturar_tela reads its picture from.
    janela->move(0, 0);
    // The native handle is tested first because it is null until the window has been created. The
    // result isn't used: after 5 seconds the run goes on and the pictures show what there is.
    esperar_ate([&] { return janela->windowHandle() && janela->windowHandle()->isExposed(); }, 5000);
    esperar(600);

    // First start: where is this computer?
    capturar(janela, QStringLiteral("ambiente"));

    // The consulting room: the chart of a patient, a tooth's annotation, the history.
    app->escolher_consultorio(QStringLiteral("Sala 1"));
    esperar(400);
    app->odonto_buscar_paciente(QStringLiteral("José"));
    esperar(200);
    // Today's visit: two teeth annotated through the tooth's dialog, as the dentist does.
    const struct {
        const char* dente;
        const char* texto;
        // True for one tooth only, since a second picture would overwrite the first under the same
        // name.
        bool capturar;
    } visita[] = {
        {"36", "Restauração em resina concluída", true},
        {"11", "Clareamento: primeira sessão", false},
    };
    for (const auto& v : visita) {
        app->escolher_dente(QString::fromLatin1(v.dente));
        esperar(300);
        // Any window other than the main one is accepted here; finding the text box and the save
        // button inside it is what confirms that it is the tooth's dialog.
        QWidget* d = janela_aberta(janela);
        auto* texto = d ? d->findChild<QPlainTextEdit*>(QStringLiteral("odo_inp_procedimento")) : nullptr;
        auto* salvar_dente = d ? d->findChild<QAbstractButton*>(QStringLiteral("odo_btn_salvar_dente")) : nullptr;
        if (!texto || !salvar_dente) {
            falha(QStringLiteral("o quadro do dente %1 não abriu").arg(QString::fromLatin1(v.dente)));
            fechar_janelas(janela);
            continue;
        }
        texto->setPlainText(QString::fromUtf8(v.texto));
        if (v.capturar) capturar(d, QStringLiteral("odontograma_dente"));
        salvar_dente->click();
        esperar(200);
    }
    fechar_janelas(janela);
    // Done before the history's PDF is made further down, so that today's visit is saved by then
    // as well as the earlier one from preparar_dados.
    app->salvar_odontograma_atual();
    esperar(800);
    fechar_janelas(janela);
    capturar(janela, QStringLiteral("odontograma"));
    capturar_anamnese(*app, janela);
    app->abrir_popup_ficha(QStringLiteral("jose_da_silva"));
    esperar(300);
    if (QWidget* p = janela_aberta(janela)) capturar(p, QStringLiteral("relatorio_escolha"));
    else falha(QStringLiteral("a escolha da ficha de atendimento não abriu"));
    fechar_janelas(janela);
    // The path comes back from the call, so no search for the newest file is needed; an empty one
    // is reported by capturar_pdf.
    capturar_pdf(app->gerar_ficha_pdf(QStringLiteral("jose_da_silva")), QStringLiteral("relatorio_historico"));
    fechar_janelas(janela);

    // The budget screen, then the calculator docked beside the menu.
    app->mudar_tela(QStringLiteral("orcamentopage"));
    // Two items typed into the clinic's own budget list and added with its button.
    const struct {
        const char* descricao;
        double valor;
    } itens[] = {{"Restauração em resina", 250.0}, {"Limpeza (profilaxia)", 180.0}};
    for (const auto& item : itens) {
        escrever(*app, "orcamentopage", "inp_orc_descricao", item.descricao);
        if (auto* valor = achar<QDoubleSpinBox>(*app, "orcamentopage", "spn_orc_valor")) valor->setValue(item.valor);
        if (auto* adicionar = achar<QAbstractButton>(*app, "orcamentopage", "btn_orc_adicionar")) adicionar->click();
        esperar(100);
    }
    esperar(300);
    fechar_janelas(janela);
    capturar(janela, QStringLiteral("orcamento"));
    // Taken while the two items, 250 + 180 = 430 in all, are on the budget screen and before the
    // calculator covers it.
    capturar_documentos(*app, janela, QStringLiteral("jose_da_silva"));
    if (auto* chave = achar<QAbstractButton>(*app, "orcamentopage", "chk_modo_orcamento")) chave->click();
    QWidget* painel = app->_w(QStringLiteral("menupage"), QStringLiteral("painel_orcamento_menu"));
    // Starting the calculator takes a while, hence the long limit. A panel that wasn't found keeps
    // the condition false and ends in the failure below.
    if (esperar_ate([&] { return painel && painel->isVisible(); }, 20000)) {
        // The panel can be visible before the calculator, a separate process, has finished
        // drawing.
        esperar(1500);
        capturar_tela(janela, QStringLiteral("calculadora"));
    } else {
        falha(QStringLiteral("a calculadora não abriu"));
    }
    // Called whether or not the calculator appeared, so that none stays over the window or running
    // during the reception's pictures.
    app->_encerrar_exe_definitivo();
    esperar(300);

    // The reception: patient form, agenda, registry, settings and backups.
    app->trocar_ambiente();
    esperar(300);
    app->escolher_recepcao();
    esperar(400);
    // The form is filled in for its picture and not saved, so Carla isn't among the patients in
    // the later screens.
    escrever(*app, "fichapage", "inp_nome", "Carla Mendes Rocha");
    escrever(*app, "fichapage", "inp_cpf", "741.852.963-00");
    escrever(*app, "fichapage", "inp_nascimento", "30/07/1995");
    escrever(*app, "fichapage", "inp_telefone", "(11) 94444-5555");
    escrever(*app, "fichapage", "inp_email", "carla.rocha@exemplo.com.br");
    escrever(*app, "fichapage", "inp_endereco", "Rua Oscar Freire, 300, Jardins, São Paulo");
    capturar(janela, QStringLiteral("ficha"));

    app->mudar_tela(QStringLiteral("agendapage"));
    esperar(400);
    escrever(*app, "agendapage", "ag_inp_busca", "jose");
    app->ag_buscar_paciente(QStringLiteral("jose"));
    app->_ag_select_paciente(QStringLiteral("jose_da_silva"));
    // Day buttons are named without a leading zero: on the 5th the id is "ag_dia_5". The click
    // selects today, which the day's list and the printed agenda below depend on.
    if (auto* dia = app->w<QAbstractButton>(QStringLiteral("agendapage"), QStringLiteral("ag_dia_%1").arg(QDate::currentDate().day())))
        dia->click();
    else
        falha(QStringLiteral("sem o botão do dia de hoje na agenda"));
    escrever(*app, "agendapage", "ag_inp_hh", "15");
    escrever(*app, "agendapage", "ag_inp_mm", "30");
    escrever(*app, "agendapage", "ag_inp_obs", "Retorno");
    // Ana confirmed her appointment; José's row is chosen, ready for "Confirmar por WhatsApp".
    if (auto* lista = achar<QListWidget>(*app, "agendapage", "ag_lista_dia"); lista && lista->count() >= 2) {
        // The confirmation takes no argument and acts on the selected row, so the row is set
        // before the call and moved on afterwards.
        lista->setCurrentRow(0);
        app->ag_alternar_confirmado();
        lista->setCurrentRow(1);
    } else {
        falha(QStringLiteral("a lista do dia não tem os agendamentos de hoje"));
    }
    esperar(300);
    capturar(janela, QStringLiteral("agenda"));
    app->ag_imprimir_dia();
    esperar(400);
    fechar_janelas(janela);
    // The day's agenda belongs to no single patient, so its PDF is looked for in the general
    // documents folder and not in a patient's.
    capturar_pdf(ultimo_pdf(QDir(storage::data_root(base)).filePath(QStringLiteral("documentos")), QStringLiteral("agenda_")),
                 QStringLiteral("documento_agenda_dia"));
    app->ag_mostrar_agenda();
    esperar(300);
    if (QWidget* m = janela_aberta(janela)) capturar(m, QStringLiteral("agenda_paciente"));
    else falha(QStringLiteral("a agenda do paciente não abriu"));
    fechar_janelas(janela);

    app->mudar_tela(QStringLiteral("cadastrospage"));
    esperar(300);
    app->cad_atualizar_lista();
    app->cad_selecionar_paciente(QStringLiteral("jose_da_silva"));
    esperar(300);
    capturar(janela, QStringLiteral("cadastros"));

    app->mudar_tela(QStringLiteral("aniversariospage"));
    esperar(400);
    capturar(janela, QStringLiteral("aniversariantes"));

    app->mudar_tela(QStringLiteral("configpage"));
    esperar(400);
    capturar(janela, QStringLiteral("configuracoes"));
    capturar(app->_w(QStringLiteral("configpage"), QStringLiteral("cartao_config_mensagens")),
             QStringLiteral("configuracoes_mensagens"));
    // Stands in for a removable drive. It lies in the temporary folder, so the backup disappears
    // with the rest.
    const QString copias = QDir(trabalho.path()).filePath(QStringLiteral("Pendrive/copias"));
    QDir().mkpath(copias);
    app->usar_pasta_copias(copias);
    fechar_janelas(janela);
    app->fazer_copia_seguranca();
    esperar(300);
    fechar_janelas(janela);
    capturar(app->_w(QStringLiteral("configpage"), QStringLiteral("cartao_config_copias")), QStringLiteral("copias"));

    // The restore's question, answered "Cancelar" (nothing is changed).
    const QStringList zips = QDir(copias).entryList({QStringLiteral("copia_clinica_*.zip")}, QDir::Files);
    if (zips.isEmpty()) {
        falha(QStringLiteral("a cópia de segurança não foi gravada"));
    } else {
        // Set from inside the timer's function and read once restaurar_copia has returned.
        bool perguntou = false;
        // restaurar_copia waits for the answer to its question, so nothing after it runs until
        // then. The timer is started beforehand and fires in the question's own event loop, where
        // it takes the picture and answers.
        QTimer::singleShot(800, [&] {
            QWidget* caixa = QApplication::activeModalWidget();
            if (!caixa) return;
            perguntou = true;
            capturar(caixa, QStringLiteral("copias_restaurar"));
            // The button is recognised by its exact text, so a changed label in the dialog has to
            // be changed here too.
            for (QAbstractButton* b : caixa->findChildren<QAbstractButton*>())
                if (b->text() == QLatin1String("Cancelar")) b->click();
        });
        app->restaurar_copia(QDir(copias).filePath(zips.first()));
        if (!perguntou) falha(QStringLiteral("a restauração não perguntou"));
    }
    fechar_janelas(janela);

    // The side menu's help entry, in the reception.
    app->mudar_tela(QStringLiteral("fichapage"));
    esperar(200);
    capturar(app->raiz()->findChild<QWidget*>(QStringLiteral("menu_lateral")), QStringLiteral("menu_recepcao"));

    janela->close();
    app->on_stop();
    // Destroys the program's object while the QApplication and the temporary folder still exist,
    // as its windows and files depend on them.
    app.reset();
    return g_falhas == 0 ? 0 : 1;
}
