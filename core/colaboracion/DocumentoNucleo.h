#pragma once

#include <utility>

class NucleoColaboracion;

// One open document of the collaboration core, closed when its handle goes: every way out of
// the code that opened it closes it, and a document that replaces another closes the old one.
// It moves, never copies, so one document has exactly one owner.
class DocumentoNucleo
{
public:
    // Takes over the document `documento` that `nucleo` opened.
    DocumentoNucleo(NucleoColaboracion &nucleo, int documento)
        : m_nucleo(&nucleo)
        , m_documento(documento)
    { }
    ~DocumentoNucleo() { cerrar(); }

    DocumentoNucleo(const DocumentoNucleo &) = delete;
    DocumentoNucleo &operator=(const DocumentoNucleo &) = delete;
    DocumentoNucleo(DocumentoNucleo &&otro) noexcept
        : m_nucleo(std::exchange(otro.m_nucleo, nullptr))
        , m_documento(otro.m_documento)
    { }
    DocumentoNucleo &operator=(DocumentoNucleo &&otro) noexcept
    {
        if (this != &otro) {
            cerrar();
            m_nucleo = std::exchange(otro.m_nucleo, nullptr);
            m_documento = otro.m_documento;
        }
        return *this;
    }

    // The core's handle, for the core's operations.
    int numero() const { return m_documento; }
    operator int() const { return m_documento; }

private:
    void cerrar() noexcept;

    NucleoColaboracion *m_nucleo;
    int m_documento;
};
