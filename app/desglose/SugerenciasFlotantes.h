#pragma once

#include "CampoConSugerencias.h"

#include <QList>
#include <QObject>
#include <QPointer>

class ListaSugerencias;
class QWidget;

// Makes `contenedor` the host of floating suggestion lists: the suggestion fields inside it hand
// their list to it instead of hanging it from themselves, and it draws one list (that of the
// first field in its focus chain) above all of its content, 2 px below the field, so neither a
// sibling nor a scroll area's viewport covers or clips it.
void sugerenciasFlotantes(QWidget *contenedor);

class AnfitrionSugerencias : public QObject
{
    Q_OBJECT

public:
    explicit AnfitrionSugerencias(QWidget *contenedor);

    // The host nearest to `widget` among its ancestors, if any.
    static AnfitrionSugerencias *de(const QWidget *widget);

    // The field has matches to show (or no longer has any).
    void publicar(CampoConSugerencias *campo);
    void retirar(CampoConSugerencias *campo);
    // The field whose list is drawn now, if any.
    CampoConSugerencias *mostrado() const { return m_mostrado; }
    ListaSugerencias *lista() const { return m_lista; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void actualizar();

    QWidget *m_contenedor;
    ListaSugerencias *m_lista;
    QList<QPointer<CampoConSugerencias>> m_publicados;
    QPointer<CampoConSugerencias> m_mostrado;
};
