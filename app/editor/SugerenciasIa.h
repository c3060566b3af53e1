#pragma once

#include "texto/VistaGuion.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class EditorTexto;
class Nexvia;
class SesionGuion;

// The assistant's pending breakdown suggestions in a cloud script's text: it installs their
// underlines into the editor (in the script's category colours), keeps the editor told of the
// suggestion ids, and answers the text view's suggestion menu, whose calls go to the client.
// It lives as a child of the text view, which holds it as its assistant.
class SugerenciasIa
    : public QObject
    , public VistaGuion::Asistente
{

public:
    SugerenciasIa(SesionGuion &sesion, EditorTexto &editor);

    // The still-valid suggestion with that id, none when it no longer holds.
    std::optional<QJsonObject> sugerencia(const QString &id) const override;
    void cambiarCategoria(const QStringList &ids, const QString &categoria) override;
    void quitarSugerencias(const QStringList &ids, bool rechazo) override;

private:
    void alCambiarEstado();

    QPointer<SesionGuion> m_sesion;
    QPointer<Nexvia> m_nexvia;
    QPointer<EditorTexto> m_editor;
};
