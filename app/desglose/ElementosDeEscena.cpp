#include "ElementosDeEscena.h"

#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Names of the scene's listed elements: an entry's own name, or its catalogue item's.
QStringList nombresDeElementos(const Renglon &escena, const QList<QJsonObject> &catalogo)
{
    QStringList nombres;
    for (const QJsonValue &valor : escena.resto.value(u"elementosDesglose").toArray()) {
        const QJsonObject entrada = valor.toObject();
        QString nombre = entrada.value(u"nombre").toString();
        const QJsonValue id = entrada.value(u"catalogoId");
        for (const QJsonObject &item : catalogo) {
            if (nombre.isEmpty() && id.isString() && item.value(u"id") == id)
                nombre = item.value(u"nombre").toString();
        }
        if (!nombre.isEmpty())
            nombres.append(nombre);
    }
    return nombres;
}

} // namespace

ElementosDeEscena::ElementosDeEscena(const Renglon &escena, ControlEditor &,
                                     const QList<QJsonObject> &catalogo, QWidget *padre)
    : QWidget(padre)
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);
    const QStringList nombres = nombresDeElementos(escena, catalogo);
    auto *lista = new QLabel(nombres.isEmpty() ? tr("Sin elementos agregados todavía.")
                                               : nombres.join(QStringLiteral(", ")));
    lista->setObjectName(QStringLiteral("elementos"));
    lista->setWordWrap(true);
    if (nombres.isEmpty())
        lista->setForegroundRole(QPalette::PlaceholderText);
    auto *aviso = new QLabel(tr("Editar los elementos todavía no forma parte de esta versión."));
    aviso->setEnabled(false);
    aviso->setWordWrap(true);
    columna->addWidget(lista);
    columna->addWidget(aviso);
}
