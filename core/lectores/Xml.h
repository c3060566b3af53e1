#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <vector>

// The XML parsing the ".guion" and Final Draft readers share. It reads UTF-8 bytes (whatever an
// encoding declaration says) and hands the document to a receiver as a walk in document order:
// each element opening with its attributes, the text inside it, and its closing.
//
// Only well-formed documents without any document type declaration are read. No entity is ever
// declared, so none is expanded and nothing outside the bytes is loaded: the five predefined
// entities and character references are the only references a text may hold. Attribute values
// come with their white space normalised as XML requires; line ends are "\n"; CDATA sections
// arrive as text.
//
// The walk keeps no stack of its own per level and the parser builds its tree without recursion,
// so a deeply nested file costs memory in proportion to its size and nothing more.
namespace Xml {

struct Atributo
{
    // The name as written, prefix included (namespaces are not processed), in UTF-8.
    QByteArrayView nombre;
    QString valor;
};

class Receptor
{
public:
    virtual ~Receptor() = default;
    // `nombre` (UTF-8, as written) and the attribute names point into the parser's buffer and
    // stay valid only during the call; the receiver may take the attribute values.
    virtual void abrir(QByteArrayView nombre, QList<Atributo> &atributos) = 0;
    virtual void cerrar() = 0;
    // A piece of text (character data or a CDATA section) directly inside the element opened
    // last; pieces next to each other may arrive one by one.
    virtual void texto(QStringView texto) = 0;
};

// The names of a document's elements and attributes as texts. A file uses a few dozen names
// thousands of times; each is decoded once and shared. The list is bounded so that a file of
// endless distinct names stays linear.
class Nombres
{
public:
    Nombres();
    Nombres(const Nombres &) = delete;
    Nombres &operator=(const Nombres &) = delete;

    QString compartido(QByteArrayView nombre);

private:
    struct Nombre
    {
        QByteArray utf8;
        QString texto;
    };
    static constexpr std::size_t cantidadMaxima = 64;
    static constexpr std::size_t cantidadRecientes = 61;

    // Room for every name is taken at once, so the pointers in `m_recientes` never dangle.
    std::vector<Nombre> m_nombres;
    // A name mostly comes back to the slot it had last time, which spares the scan.
    std::array<Nombre *, cantidadRecientes> m_recientes {};
};

// Walks the document in `bytes` into `receptor`. Returns false, having perhaps walked part of
// it, when the bytes are not one well-formed XML document in UTF-8 without a document type
// declaration.
bool recorrer(QByteArray bytes, Receptor &receptor);

} // namespace Xml
