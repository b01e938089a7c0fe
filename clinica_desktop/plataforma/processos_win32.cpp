// Child processes on Windows: CreateProcessW inside a job object that kills its processes
// when its last handle closes (so the child and whatever it starts die with the clinic
// program, however it ends), the process tree from a Toolhelp snapshot, TerminateProcess.
#include "clinica_desktop/plataforma/processos.h"
#include "clinica_desktop/plataforma/texto_win32.h"

#include <windows.h>
#include <tlhelp32.h>

#include <map>

namespace plataforma {

// Owns both handles, so a throw halfway through iniciar releases whatever was already stored.
// Closing the process handle alone does not end the child; closing the job handle does, which
// means destroying a Processo also kills a child that is still running.
struct Processo::Dados {
    HANDLE processo = nullptr;
    HANDLE job = nullptr;
    DWORD pid = 0;
    ~Dados() {
        if (processo) CloseHandle(processo);
        // Closing the job ends whatever is still in it.
        if (job) CloseHandle(job);
    }
};

namespace {

std::string erro_windows(const std::string& contexto, DWORD codigo) {
    return contexto + ": " + texto_erro_windows(codigo);
}

// The command line of a program run with its own path as the only argument: the path in
// quotes (a path cannot contain a quote on Windows).
std::wstring linha_de_comando(const std::wstring& programa) { return L"\"" + programa + L"\""; }

}  // namespace

Processo::Processo(std::unique_ptr<Dados> dados) : d(std::move(dados)) {}

Processo::~Processo() = default;

Pid Processo::pid() const { return static_cast<Pid>(d->pid); }

std::unique_ptr<Processo> Processo::iniciar(const std::string& programa, const std::string& pasta) {
    auto dados = std::make_unique<Dados>();

    // Created without security attributes, so the handle cannot be inherited. If the child held a
    // copy, the job would stay open after this program died and the kill on close would not
    // happen.
    dados->job = CreateJobObjectW(nullptr, nullptr);
    if (!dados->job) throw ErroProcesso(erro_windows("CreateJobObject", GetLastError()));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limites{};
    limites.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(dados->job, JobObjectExtendedLimitInformation, &limites, sizeof limites))
        throw ErroProcesso(erro_windows("SetInformationJobObject", GetLastError()));

    // Standard output and error go to NUL; only that handle is inherited.
    SECURITY_ATTRIBUTES herdavel{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nulo = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &herdavel,
                              OPEN_EXISTING, 0, nullptr);
    if (nulo == INVALID_HANDLE_VALUE) throw ErroProcesso(erro_windows("NUL", GetLastError()));

    // With a null list this call only reports the size needed for one attribute; it is expected to
    // fail, so its result is not read.
    SIZE_T tamanho = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &tamanho);
    std::string memoria(tamanho, '\0');
    auto* atributos = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(memoria.data());
    if (!InitializeProcThreadAttributeList(atributos, 1, 0, &tamanho)) {
        const DWORD e = GetLastError();
        CloseHandle(nulo);
        throw ErroProcesso(erro_windows("InitializeProcThreadAttributeList", e));
    }
    // The list keeps a pointer to this array, not a copy, so the array and the buffer in memoria
    // must both live until DeleteProcThreadAttributeList.
    HANDLE herdados[] = {nulo};
    UpdateProcThreadAttribute(atributos, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, herdados, sizeof herdados, nullptr,
                              nullptr);

    STARTUPINFOEXW si{};
    // The size of the extended structure, to match EXTENDED_STARTUPINFO_PRESENT in the creation
    // flags.
    si.StartupInfo.cb = sizeof si;
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    si.StartupInfo.hStdInput = nulo;
    si.StartupInfo.hStdOutput = nulo;
    si.StartupInfo.hStdError = nulo;
    si.lpAttributeList = atributos;

    const std::wstring wprog = largo(programa);
    const std::wstring wpasta = largo(pasta);
    // CreateProcessW may write into the command line buffer, so it gets a modifiable string of its
    // own.
    std::wstring cmd = linha_de_comando(wprog);
    PROCESS_INFORMATION pi{};
    // Suspended until it is inside the job, so nothing it starts can escape the job.
    const BOOL ok = CreateProcessW(wprog.c_str(), cmd.data(), nullptr, nullptr, TRUE,
                                   CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                                   wpasta.empty() ? nullptr : wpasta.c_str(), &si.StartupInfo, &pi);
    // Read before the cleanup calls below, which may overwrite the thread's last error.
    const DWORD erro_criar = GetLastError();
    DeleteProcThreadAttributeList(atributos);
    CloseHandle(nulo);
    if (!ok) throw ErroProcesso(erro_windows(programa, erro_criar));

    // On failure the child is outside the job, so closing the job would leave it suspended
    // forever; it has to be terminated explicitly.
    if (!AssignProcessToJobObject(dados->job, pi.hProcess)) {
        const DWORD e = GetLastError();
        TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        throw ErroProcesso(erro_windows("AssignProcessToJobObject", e));
    }
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);
    // From here Dados owns the handle. While it stays open, Windows does not give the process id
    // to another process.
    dados->processo = pi.hProcess;
    dados->pid = pi.dwProcessId;
    return std::unique_ptr<Processo>(new Processo(std::move(dados)));
}

// A wait of zero is a poll: WAIT_TIMEOUT means the process object is not signalled yet, so the
// process is still running.
bool Processo::rodando() { return d->processo && WaitForSingleObject(d->processo, 0) == WAIT_TIMEOUT; }

void Processo::matar() {
    if (!rodando()) throw ErroProcesso(erro_windows("TerminateJobObject " + std::to_string(d->pid), ERROR_NOT_FOUND));
    // The job holds the calculator and everything it started, at every depth.
    if (!TerminateJobObject(d->job, 1))
        throw ErroProcesso(erro_windows("TerminateJobObject " + std::to_string(d->pid), GetLastError()));
    WaitForSingleObject(d->processo, 2000);
}

// Walks the tree breadth first, with fila as both queue and visited list. With 20 and 30 started
// by 10, and 40 by 20, descendentes(10) gives 20 and 30 in snapshot order, then 40; the root is
// left out. A failed snapshot gives an empty list.
std::vector<Pid> descendentes(Pid raiz) {
    std::vector<Pid> saida;
    HANDLE foto = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (foto == INVALID_HANDLE_VALUE) return saida;
    std::multimap<Pid, Pid> filhos;
    PROCESSENTRY32W pe{};
    pe.dwSize = sizeof pe;
    for (BOOL ok = Process32FirstW(foto, &pe); ok; ok = Process32NextW(foto, &pe)) {
        if (pe.th32ProcessID != 0 && pe.th32ProcessID != pe.th32ParentProcessID)
            filhos.emplace(static_cast<Pid>(pe.th32ParentProcessID), static_cast<Pid>(pe.th32ProcessID));
    }
    CloseHandle(foto);
    std::vector<Pid> fila{raiz};
    // Indexed because push_back inside the loop can reallocate fila and would invalidate
    // iterators.
    for (size_t i = 0; i < fila.size() && i < 100000; ++i) {
        auto [ini, fim] = filhos.equal_range(fila[i]);
        for (auto it = ini; it != fim; ++it) {
            // Windows reuses ids and keeps stale parent ids: never walk back into the tree.
            bool visto = false;
            for (Pid p : fila) visto = visto || p == it->second;
            if (visto) continue;
            fila.push_back(it->second);
            saida.push_back(it->second);
        }
    }
    return saida;
}

void matar_processo(Pid pid) {
    HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
    if (!h) throw ErroProcesso(erro_windows("OpenProcess " + std::to_string(pid), GetLastError()));
    const BOOL ok = TerminateProcess(h, 1);
    // Saved before CloseHandle can change it.
    const DWORD e = GetLastError();
    CloseHandle(h);
    if (!ok) throw ErroProcesso(erro_windows("TerminateProcess " + std::to_string(pid), e));
}

bool processo_existe(Pid pid) {
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!h) return false;
    // A process object outlives its process while someone holds a handle to it, so opening it is
    // not proof of life; the poll decides.
    const bool vivo = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return vivo;
}

}  // namespace plataforma
