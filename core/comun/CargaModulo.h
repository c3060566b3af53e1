#pragma once

#include "comun/ArchivoModulo.h"

#include <QLibrary>
#include <QString>

#include <atomic>
#include <mutex>

// A module library loaded the first time it is needed, from any thread, and the implementation
// of `Interfaz` it registers as it loads. One object per module, in the library that loads it:
// the module's file is looked for beside the library that holds this object. Loaded for good:
// its code may be running on another thread.
template<typename Interfaz>
class CargaModulo
{
public:
    // `nombre` as CMake names the library: "DravelinVideo".
    explicit CargaModulo(QString nombre)
        : m_nombre(std::move(nombre))
    { }

    // The implementation, loading the library at the first call; none when it cannot be loaded
    // (a broken installation), with the loader's reason in `motivo`. A failure is not retried.
    Interfaz *cargar(QString *motivo = nullptr)
    {
        if (Interfaz *modulo = m_registrado.load())
            return modulo;
        const std::lock_guard cerrojo(m_cargando);
        if (!m_registrado.load() && m_fallo.isEmpty()) {
            QLibrary biblioteca(archivoModulo(m_nombre, this));
            biblioteca.setLoadHints(QLibrary::PreventUnloadHint);
            if (!biblioteca.load())
                m_fallo = biblioteca.errorString();
            else if (!m_registrado.load())
                m_fallo = QStringLiteral("%1 no se registró").arg(biblioteca.fileName());
        }
        if (motivo)
            *motivo = m_fallo;
        return m_registrado.load();
    }

    bool cargado() const { return m_registrado.load() != nullptr; }

    // Called by the library as it loads.
    void registrar(Interfaz &modulo) { m_registrado.store(&modulo); }

private:
    const QString m_nombre;
    std::atomic<Interfaz *> m_registrado = nullptr;
    std::mutex m_cargando;
    QString m_fallo;
};
