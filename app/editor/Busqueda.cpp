#include "Busqueda.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

Busqueda::Busqueda(QObject *padre)
    : QObject(padre)
{ }

QColor Busqueda::colorCoincidencia()
{
    static const QColor color = QColor::fromRgbF(251 / 255.0, 191 / 255.0, 36 / 255.0, 0.45);
    return color;
}

QColor Busqueda::colorActual()
{
    static const QColor color = QColor::fromRgbF(37 / 255.0, 99 / 255.0, 235 / 255.0, 0.55);
    return color;
}

QList<Busqueda::Rango> Busqueda::coincidencias(const QString &consulta, const QString &texto)
{
    QList<Rango> rangos;
    if (consulta.isEmpty())
        return rangos;
    // Qt folds case one UTF-16 unit at a time: "ß" never finds "SS" (see docs/busqueda.md).
    qsizetype desde = 0;
    while (desde < texto.size()) {
        const qsizetype en = texto.indexOf(consulta, desde, Qt::CaseInsensitive);
        if (en < 0)
            break;
        rangos.append({int(en), int(consulta.size())});
        desde = en + consulta.size();
    }
    return rangos;
}

QString Busqueda::textoVista() const
{
    if (!vista)
        return {};
    // The stored text, hidden omitted scenes included, one unit per paragraph break so that the
    // positions are the view's own.
    return vista->documento()->toPlainText();
}

void Busqueda::ponerTexto(const QString &texto)
{
    if (texto == texto_)
        return;
    texto_ = texto;
    buscar(false);
    Q_EMIT cambiada();
}

void Busqueda::ponerReemplazo(const QString &reemplazo)
{
    if (reemplazo == reemplazo_)
        return;
    reemplazo_ = reemplazo;
    Q_EMIT cambiada();
}

void Busqueda::ponerMostrarReemplazo(bool mostrar)
{
    if (mostrar == mostrarReemplazo_)
        return;
    mostrarReemplazo_ = mostrar;
    Q_EMIT cambiada();
}

void Busqueda::abrir()
{
    abierta_ = true;
    ++pedidos_;
    if (!texto_.isEmpty())
        buscar(false);
    Q_EMIT cambiada();
}

void Busqueda::cerrar()
{
    // The keys go back to the script, at the end of the current match, before the bar hides:
    // hiding the widget that holds the focus would pass it on to whatever comes next in the
    // window, and the next keys would land there.
    if (vista) {
        if (indice_ >= 0 && indice_ < coincidencias_.size()) {
            const Rango actual = coincidencias_[indice_];
            const int fin
                = std::min(actual.inicio + actual.largo, vista->documento()->characterCount() - 1);
            // Find also searches omitted scenes, whose text is hidden and refuses keys: for a
            // match there the caret stays where it was, in text the keys can reach.
            if (!vista->tocaOmitida(fin, 0)) {
                QTextCursor cursor = vista->cursor();
                cursor.setPosition(fin);
                vista->ponerCursor(cursor);
            }
            vista->mostrarCursor();
        }
        vista->setFocus(Qt::OtherFocusReason);
    }
    abierta_ = false;
    coincidencias_.clear();
    indice_ = -1;
    pintar();
    Q_EMIT cambiada();
}

void Busqueda::buscar(bool conservando)
{
    coincidencias_ = coincidencias(texto_, textoVista());
    if (coincidencias_.isEmpty())
        indice_ = -1;
    else if (conservando)
        indice_ = std::clamp(indice_, 0, int(coincidencias_.size()) - 1);
    else
        indice_ = 0;
    pintar();
    Q_EMIT cambiada();
}

void Busqueda::mover(int paso)
{
    const int cuantas = int(coincidencias_.size());
    if (cuantas == 0)
        return;
    indice_ = ((indice_ + paso) % cuantas + cuantas) % cuantas;
    pintar();
    Q_EMIT cambiada();
}

void Busqueda::pintar()
{
    if (!vista)
        return;
    QList<VistaGuion::ResaltadoBusqueda> resaltados;
    if (abierta_) {
        resaltados.reserve(coincidencias_.size());
        for (int i = 0; i < coincidencias_.size(); ++i)
            resaltados.append(
                {coincidencias_[i], i == indice_ ? colorActual() : colorCoincidencia()});
    }
    vista->ponerResaltadosBusqueda(resaltados);
    if (indice_ >= 0 && indice_ < coincidencias_.size())
        vista->mostrarRango(coincidencias_[indice_]);
}

void Busqueda::reemplazarActual()
{
    if (!vista || !vista->editable() || indice_ < 0 || indice_ >= coincidencias_.size())
        return;
    const Rango actual = coincidencias_[indice_];
    const QString texto = textoVista();
    // A match edited under it is not replaced: the search starts again from the first one.
    if (actual.inicio + actual.largo > texto.size()
        || texto.mid(actual.inicio, actual.largo).toLower() != texto_.toLower()) {
        buscar(false);
        return;
    }
    vista->reemplazar(QList<Rango> {actual}, reemplazo_);
    buscar(true);
}

void Busqueda::reemplazarTodo()
{
    if (!vista || !vista->editable() || coincidencias_.isEmpty())
        return;
    // The text may have been shown again since the last search (another writer, undo): the
    // ranges replaced are those of the text as it stands now.
    buscar(true);
    if (coincidencias_.isEmpty())
        return;
    vista->reemplazar(coincidencias_, reemplazo_);
    buscar(false);
}

void Busqueda::textoCambiado()
{
    if (abierta_)
        buscar(true);
}
