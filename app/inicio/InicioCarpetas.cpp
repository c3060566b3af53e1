// The local folders of the home's sidebar: their menu, new folders, renaming, deleting, and
// scripts dropped onto them.
#include "Inicio.h"

#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"
#include "plataforma/Avisos.h"
#include "plataforma/Escritorio.h"

#include <QMenu>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString prefijoLocalInicio = u"archivo:"_s;

QString ultimaParteInicio(const QString &ruta)
{
    return ruta.mid(ruta.lastIndexOf(u'/') + 1);
}

QString sinUltimaParte(const QString &ruta)
{
    const qsizetype barra = ruta.lastIndexOf(u'/');
    return barra < 0 ? QString() : ruta.left(barra);
}

bool dentroDe(const QString &elegida, const QString &ruta)
{
    return elegida == ruta || elegida.startsWith(ruta + u'/');
}

// One after another: each move awaits the reload that follows it before the next begins, and a
// failure (reported by the library) does not stop the rest.
QCoro::Task<> moverUnoAUno(QStringList ids, QString carpeta)
{
    for (const QString &id : std::as_const(ids))
        co_await Biblioteca::shared().mover(id, carpeta);
}

} // namespace

QMenu *Inicio::menuCarpeta(const QString &ruta)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(u"menuCarpeta"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Queued: the prompts are modal, and the menu closes first.
    menu->addAction(tr("Nueva carpeta"), this, [this, ruta] {
        QTimer::singleShot(0, this, [this, ruta] { nuevaCarpeta(ruta); });
    });
    if (ruta.isEmpty())
        return menu;
    menu->addAction(tr("Renombrar…"), this, [this, ruta] {
        QTimer::singleShot(0, this, [this, ruta] { renombrar(ruta); });
    });
    menu->addSeparator();
    QAction *eliminar = menu->addAction(tr("Eliminar carpeta…"), this, [this, ruta] {
        QTimer::singleShot(0, this, [this, ruta] { eliminarCarpeta(ruta); });
    });
    eliminar->setObjectName(u"destructiva"_s);
    return menu;
}

void Inicio::nuevaCarpeta(const QString &en)
{
    const std::optional<QString> nueva = Biblioteca::shared().nuevaCarpeta(en);
    if (!nueva)
        return;
    setDestino(DestinoBarra::deCarpeta(*nueva));
    // After the redraw that shows the new folder chosen: the user names it at once, and
    // cancelling keeps the name the library chose.
    QTimer::singleShot(0, this, [this, ruta = *nueva] { renombrar(ruta); });
}

void Inicio::seguirCarpeta(const QString &antes, const QString &despues)
{
    if (m_seccion != SeccionInicio::macGuiones || !dentroDe(m_carpetaMac, antes))
        return;
    setCarpetaMac(despues + m_carpetaMac.mid(antes.size()));
    programarRedibujo();
}

QCoro::Task<> Inicio::renombrar(QString ruta)
{
    QPointer<Inicio> yo(this);
    const std::optional<QString> nombre
        = Escritorio::actual().pedirTexto(tr("Nombre de la carpeta"), ultimaParteInicio(ruta));
    if (!yo || !nombre)
        co_return;
    ++m_cambiosDeCarpeta;
    const std::optional<QString> nueva
        = co_await Biblioteca::shared().renombrarCarpeta(ruta, *nombre);
    if (!yo)
        co_return;
    --m_cambiosDeCarpeta;
    if (nueva)
        seguirCarpeta(ruta, *nueva);
    comprobarCarpeta();
}

QCoro::Task<> Inicio::eliminarCarpeta(QString ruta)
{
    QPointer<Inicio> yo(this);
    const bool eliminar = Escritorio::actual().confirmar(
        tr("¿Eliminar la carpeta «%1»?").arg(ultimaParteInicio(ruta)),
        tr("Sus guiones van a la papelera, donde puedes recuperarlos durante 30 días."),
        tr("Eliminar"));
    if (!yo || !eliminar)
        co_return;
    ++m_cambiosDeCarpeta;
    co_await Biblioteca::shared().eliminarCarpeta(ruta);
    if (!yo)
        co_return;
    --m_cambiosDeCarpeta;
    // The parent is chosen in place of the deleted folder or anything inside it.
    if (m_seccion == SeccionInicio::macGuiones && dentroDe(m_carpetaMac, ruta)) {
        setCarpetaMac(sinUltimaParte(ruta));
        programarRedibujo();
    }
    comprobarCarpeta();
}

QStringList Inicio::admitidos(const QStringList &textos)
{
    QStringList ids;
    for (const QString &texto : textos) {
        if (!texto.startsWith(prefijoLocalInicio))
            continue;
        if (GuardadoLocal::esDeLaBiblioteca(texto.mid(prefijoLocalInicio.size())))
            ids.append(texto);
    }
    return ids;
}

bool Inicio::soltar(const QStringList &textos, const QString &en)
{
    const QStringList ids = admitidos(textos);
    if (ids.isEmpty())
        return false;
    moverUnoAUno(ids, en);
    return true;
}
