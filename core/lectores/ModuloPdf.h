#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// poppler and what it pulls in (a dozen libraries, 3 MB of a process) live in a library of their
// own, DravelinPdf, loaded the first time a PDF is read: most sessions never import one. The rest
// of the core reaches it only through `LectorPdf::paginas`, whose work this interface carries.
//
// The library registers its implementation as it loads (`registrar`). Loading may happen on any
// thread: PDFs are read on the shared pool.
class ModuloPdf
{
public:
    virtual ~ModuloPdf() = default;

    // The module, loaded on first use from beside the core's library; none when it cannot be
    // loaded (a broken installation), with the loader's reason in `motivo`.
    static ModuloPdf *cargar(QString *motivo = nullptr);
    // Whether it is loaded: before that, nothing of poppler is in the process.
    static bool cargado();
    // Called once by the library as it loads.
    static void registrar(ModuloPdf &modulo);

    // `LectorPdf::paginas`.
    virtual std::optional<QByteArray> paginas(const QByteArray &bytes) = 0;
};
