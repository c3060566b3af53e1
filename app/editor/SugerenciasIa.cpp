#include "SugerenciasIa.h"

#include "editor/EditorTexto.h"
#include "sesion/DesgloseIa.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"

namespace {

QString idDe(const QJsonObject &sugerencia)
{
    const QJsonValue id = sugerencia.value(u"id");
    return id.isString() ? id.toString() : QString();
}

} // namespace

SugerenciasIa::SugerenciasIa(SesionGuion &sesion, EditorTexto &editor)
    : QObject(&editor.vista())
    , m_sesion(&sesion)
    , m_nexvia(&sesion.nexvia())
    , m_editor(&editor)
{
    // The marks read the suggestions on each update pass of the editor, over the lines and
    // colours it passes.
    editor.marcasAsistente = [nexvia = m_nexvia](const QList<Renglon> &renglones,
                                                 const QMap<QString, QString> &colores) {
        if (!nexvia)
            return Desglose::Marcas();
        return DesgloseIa::marcas(nexvia->sugerencias(), renglones, colores);
    };
    editor.vista().asistente = this;
    connect(m_nexvia, &Nexvia::estadoCambiado, this, &SugerenciasIa::alCambiarEstado);
    alCambiarEstado();
}

void SugerenciasIa::alCambiarEstado()
{
    if (!m_editor || !m_nexvia)
        return;
    QStringList ids;
    for (const QJsonObject &sugerencia : m_nexvia->sugerencias())
        ids.append(idDe(sugerencia));
    m_editor->ponerSugerenciasIa(ids);
    // A suggestion moved to another category keeps its id, and its underline its colour, until
    // the marks are read again.
    m_editor->programarActualizacion();
}

std::optional<QJsonObject> SugerenciasIa::sugerencia(const QString &id) const
{
    if (!m_sesion || !m_nexvia)
        return std::nullopt;
    for (const QJsonObject &vigente :
         DesgloseIa::vigentes(m_nexvia->sugerencias(), m_sesion->renglones())) {
        if (idDe(vigente) == id)
            return vigente;
    }
    return std::nullopt;
}

void SugerenciasIa::cambiarCategoria(const QStringList &ids, const QString &categoria)
{
    // The client changes its state before the call returns, and sends on its own.
    if (m_nexvia)
        m_nexvia->cambiarCategoria(ids, categoria);
}

void SugerenciasIa::quitarSugerencias(const QStringList &ids, bool rechazo)
{
    if (m_nexvia)
        m_nexvia->quitarSugerencias(ids, rechazo);
}
