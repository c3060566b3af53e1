#include "Paginacion.h"

#include "DisposicionGuion.h"
#include "EstiloGuion.h"
#include "VistaGuion.h"

#include <QPointer>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace EstiloGuion;

constexpr qreal H = Paginacion::altoTexto;
constexpr qreal P = Paginacion::paso;
constexpr qreal R = altoRenglon;
// Below a split speech's last kept line, beside the room for "(MORE)".
constexpr qreal holguraCorte = 10;

using Ajustes = QList<QPair<QTextBlock, DisposicionGuion::Ajuste>>;

bool esHabla(const QString &tipo)
{
    return tipo == QLatin1String("dialogue") || tipo == QLatin1String("parenthetical");
}

// Types that must not end a sheet without the first line of what follows them.
bool guardaSiguiente(const QString &tipo)
{
    static const QSet<QString> tipos {QStringLiteral("scene_heading"), QStringLiteral("character"),
                                      QStringLiteral("shot"), QStringLiteral("act"),
                                      QStringLiteral("parenthetical")};
    return tipos.contains(tipo);
}

// One laid-out paragraph, and where the walk puts it.
struct Registro
{
    QTextBlock bloque;
    int inicio = 0;
    qreal alto = R;
    QString tipo;
    bool forzado = false;

    qreal llenoAntes = 0;
    qreal espacio = 0;
    qreal y = 0;
    bool enBloque = false; // placed with its dual-dialogue block
};

struct Linea
{
    qreal arriba = 0;
    qreal abajo = 0;
    int inicio = 0;
};

// The last of lines [primera, …) that still ends within `sitio` of the first one's top;
// primera − 1 when not even that one does.
int ultimaQueCabe(const std::vector<Linea> &lineas, int primera, qreal sitio)
{
    const qreal tope = lineas.at(primera).arriba + sitio;
    const auto despues
        = std::upper_bound(lineas.cbegin() + primera, lineas.cend(), tope,
                           [](qreal y, const Linea &linea) { return y < linea.abajo; });
    return int(despues - lineas.cbegin()) - 1;
}

bool trasBlanco(const QString &texto, int offset)
{
    if (offset < 1 || offset > texto.size())
        return false;
    const QChar antes = texto.at(offset - 1);
    return antes == u'\t' || antes == u' ' || antes == QChar::LineSeparator;
}

std::vector<Linea> lineasDe(const QTextBlock &bloque)
{
    std::vector<Linea> lineas;
    const QTextLayout *disposicion = bloque.layout();
    const int cuantas = disposicion->lineCount();
    if (cuantas == 0)
        return lineas;
    // Measured unsplit, the lines follow each other one line height apart.
    for (int i = 0; i < cuantas; ++i)
        lineas.push_back({i * R, (i + 1) * R, disposicion->lineAt(i).textStart()});
    return lineas;
}

Registro registroDe(const QTextBlock &bloque)
{
    const QTextBlockFormat formato = bloque.blockFormat();
    Registro registro;
    registro.bloque = bloque;
    registro.inicio = bloque.position();
    registro.alto = std::max(bloque.layout()->lineCount(), 1) * R;
    registro.tipo = textoDe(formato, renglonTipo);
    if (registro.tipo.isEmpty())
        registro.tipo = QStringLiteral("action");
    registro.forzado = verdadero(formato, saltoForzado);
    return registro;
}

// None of the paragraph's runs carries a format of its own: a formatted speech is never split.
bool sinFormato(const Registro &registro)
{
    for (auto it = registro.bloque.begin(); !it.atEnd(); ++it) {
        if (!formato(it.fragment().charFormat(), registro.tipo).isEmpty())
            return false;
    }
    return true;
}

// The sheets to skip so that the next paragraph opens a sheet, and the space that takes. A
// paragraph taller than a whole sheet pitch leaves a fill beyond the next sheet: the push goes
// on to the first sheet below it rather than turning negative.
QPair<int, qreal> empuje(qreal lleno)
{
    int hojas = 1;
    while (hojas * P < lleno)
        ++hojas;
    return {hojas, hojas * P - lleno};
}

struct Recorrido
{
    QList<Registro> registros;
    QMap<int, QList<Paginacion::Corte>> cortes;
    QList<Paginacion::Continuacion> continuaciones;
    QHash<int, QPair<qreal, qreal>> duales; // record index → (subir, extra)
    int hojas = 1;
};

class Paginador
{
public:
    Paginador(QList<Registro> registros, const QMap<int, Paginacion::BloqueDual> &bloques,
              const std::optional<QString> &textoMas, const std::optional<QString> &textoContd)
        : bloques_(bloques)
        , textoMas_(textoMas)
        , textoContd_(textoContd)
    {
        r_.registros = std::move(registros);
    }

    Recorrido recorrer()
    {
        QList<Registro> &lista = r_.registros;
        if (!bloques_.isEmpty()) {
            for (qsizetype i = 0; i < lista.size(); ++i)
                indicePorInicio_.insert(lista.at(i).inicio, int(i));
        }
        for (int i = 0; i < lista.size();) {
            if (const int despues = bloqueDual(i); despues > i) {
                i = despues;
                continue;
            }
            ordinario(i);
            ++i;
        }
        r_.hojas = s_ + 1;
        return std::move(r_);
    }

private:
    qreal espacioEntre(const QString &tipo) const { return pegado().contains(tipo) ? 0 : 12; }

    QList<int> columna(const QList<int> &inicios) const
    {
        QList<int> indices;
        for (const int inicio : inicios) {
            if (const auto it = indicePorInicio_.constFind(inicio); it != indicePorInicio_.cend())
                indices.append(*it);
        }
        return indices;
    }

    qreal cuerpo(const QList<int> &indices) const
    {
        qreal alto = 0;
        for (qsizetype k = 0; k < indices.size(); ++k) {
            const Registro &registro = r_.registros.at(indices.at(k));
            alto += registro.alto + (k > 0 ? espacioEntre(registro.tipo) : 0);
        }
        return alto;
    }

    // A dual-dialogue block that fits on a sheet is placed whole; a taller one goes on over the
    // sheets it needs (`partirDual`). The index after it, or `i` when there is none.
    int bloqueDual(int i)
    {
        const Registro &primero = r_.registros.at(i);
        const auto bloque = bloques_.constFind(primero.inicio);
        if (bloque == bloques_.cend())
            return i;
        const QList<int> izquierda = columna(bloque->izquierda);
        const QList<int> derecha = columna(bloque->derecha);
        if (izquierda.isEmpty() || derecha.isEmpty())
            return i;
        const int despues = std::max(*std::max_element(izquierda.cbegin(), izquierda.cend()),
                                     *std::max_element(derecha.cbegin(), derecha.cend()))
            + 1;
        const qreal hL = cuerpo(izquierda);
        const qreal hR = cuerpo(derecha);
        const qreal h = std::max(hL, hR);
        qreal g = i > 0 && f_ != 0 ? 12 : 0;
        if (h > H) {
            partirDual(izquierda, derecha, g, primero.forzado);
            return despues;
        }
        if (f_ > 0 && (f_ + g + h > H || primero.forzado)) {
            const auto [hojas, espacio] = empuje(f_);
            s_ += hojas;
            g = espacio;
            f_ = h;
        } else {
            f_ += g + h;
        }
        const qreal arriba = f_ - h;
        const qreal y = s_ * P + arriba;
        for (const QList<int> *lado : {&izquierda, &derecha}) {
            for (qsizetype k = 0; k < lado->size(); ++k) {
                Registro &registro = r_.registros[lado->at(k)];
                registro.llenoAntes = arriba;
                registro.espacio = k == 0 ? g : espacioEntre(registro.tipo);
                registro.y = y;
                registro.enBloque = true;
            }
        }
        // The right column is drawn up beside the left one, and the taller of the two decides
        // where the flow goes on.
        subirDerecha(derecha, g, hL, hR);
        return despues;
    }

    // The right column is drawn up beside the left one, and the taller of the two decides
    // where the flow goes on; the heights are those of the columns in the flow.
    void subirDerecha(const QList<int> &derecha, qreal g, qreal hL, qreal hR)
    {
        const qreal sobra = std::max(hL - hR, 0.0);
        r_.duales.insert(derecha.first(), {g + hL, derecha.size() == 1 ? sobra : 0});
        if (derecha.size() > 1)
            r_.duales.insert(derecha.last(), {0, sobra});
    }

    // A dual-dialogue block taller than a sheet: it starts where it stands, or at the next sheet
    // when a forced break asks for it or a column's name would not keep a line of its speech
    // above the foot, and each column goes on over the sheets it needs as a speech does, with
    // "(MORE)" and the continued name in the column.
    void partirDual(const QList<int> &izquierda, const QList<int> &derecha, qreal g, bool forzado)
    {
        if (f_ > 0
            && (forzado || !empiezaAqui(izquierda, f_ + g) || !empiezaAqui(derecha, f_ + g))) {
            const auto [hojas, espacio] = empuje(f_);
            s_ += hojas;
            g = espacio;
            f_ = 0;
        } else {
            f_ += g;
        }
        const int hoja = s_;
        const qreal arriba = f_;
        const qreal inicio = hoja * P + arriba;
        columnaDual(izquierda, QStringLiteral("izquierda"));
        const int hojaIzquierda = s_;
        const qreal llenoIzquierda = f_;
        const qreal hL = s_ * P + f_ - inicio;
        s_ = hoja;
        f_ = arriba;
        columnaDual(derecha, QStringLiteral("derecha"));
        const qreal hR = s_ * P + f_ - inicio;
        if (hL > hR) {
            s_ = hojaIzquierda;
            f_ = llenoIzquierda;
        }
        r_.registros[izquierda.first()].espacio = g;
        r_.registros[derecha.first()].espacio = g;
        subirDerecha(derecha, g, hL, hR);
    }

    // A column's name, the gap after it, one line of its speech and "(MORE)" fit between
    // `arriba` and the sheet's foot.
    bool empiezaAqui(const QList<int> &indices, qreal arriba) const
    {
        const Registro &nombre = r_.registros.at(indices.first());
        if (indices.size() < 2)
            return arriba + nombre.alto <= H;
        const QString &tipo = r_.registros.at(indices.at(1)).tipo;
        return sitio(arriba + nombre.alto + espacioEntre(tipo), true) >= R;
    }

    // Lays the paragraphs of one column of a dual-dialogue block down from the fill on, over as
    // many sheets as they take: a speech splits after the last line that fits, and one of which
    // no line fits goes whole to the next sheet, under the continued name.
    void columnaDual(const QList<int> &indices, const QString &lado)
    {
        for (qsizetype k = 0; k < indices.size(); ++k) {
            const int i = indices.at(k);
            Registro &registro = r_.registros[i];
            const qreal gap = k == 0 ? 0 : espacioEntre(registro.tipo);
            registro.llenoAntes = f_;
            registro.enBloque = true;
            registro.espacio = gap;
            if (f_ + gap + registro.alto <= H) {
                f_ += gap + registro.alto;
                registro.y = s_ * P + f_ - registro.alto;
                continue;
            }
            // The name stands at the block's top, where `partirDual` left room for it.
            if (k == 0) {
                repartir(i, gap, -1, lado);
                continue;
            }
            const std::vector<Linea> lineas = lineasDe(registro.bloque);
            const int c = lineas.empty() ? -1 : ultimaQueCabe(lineas, 0, sitio(f_ + gap, true));
            if (esHabla(registro.tipo) && c >= 0) {
                repartir(i, gap, c, lado);
                continue;
            }
            if (textoMas_)
                r_.continuaciones.append(
                    {s_ * P + f_, QStringLiteral("parenthetical"), *textoMas_, lado});
            registro.espacio = P - f_ + R;
            ++s_;
            r_.continuaciones.append({s_ * P, QStringLiteral("character"), etiqueta(i), lado});
            f_ = R;
            repartir(i, 0, -1, lado);
        }
    }

    void ordinario(int i)
    {
        Registro &registro = r_.registros[i];
        registro.llenoAntes = f_;
        const qreal gap = i == 0 || f_ == 0 ? 0 : espacioEntre(registro.tipo);
        const qreal fin = f_ + gap + registro.alto;
        enum { colocar, nuevaHoja, desborde } accion;
        if (fin <= H) {
            const bool siguiente = i + 1 < r_.registros.size();
            if (guardaSiguiente(registro.tipo) && siguiente && f_ > 0
                && fin + espacioEntre(r_.registros.at(i + 1).tipo) + R > H)
                accion = desborde;
            else
                accion = f_ > 0 && registro.forzado ? nuevaHoja : colocar;
        } else {
            // A paragraph taller than the text area stays at the top of its sheet and goes on
            // over the next ones.
            accion = f_ == 0 ? colocar : registro.forzado ? nuevaHoja : desborde;
        }
        if (accion == desborde) {
            registro.espacio = gap;
            if (registro.forzado)
                accion = nuevaHoja;
            else if (partirHabla(i, gap) || llevarEncabezado(i, gap) || continuarHabla(i, gap))
                return;
            else
                accion = nuevaHoja;
        }
        if (accion == colocar) {
            registro.espacio = gap;
            if (fin > H) {
                repartir(i, gap);
                return;
            }
            f_ = fin;
            registro.y = s_ * P + f_ - registro.alto;
            return;
        }
        const auto [hojas, espacio] = empuje(f_);
        registro.espacio = espacio;
        s_ += hojas;
        f_ = 0;
        if (registro.alto > H) {
            repartir(i, 0);
            return;
        }
        f_ = registro.alto;
        registro.y = s_ * P;
    }

    // The continued name with its label; a name that already ends in the label (a cue typed as
    // "ANA (CONT'D)") keeps the one it has.
    QString etiqueta(int i) const
    {
        QStringList partes;
        const QString nombre = personajeContinuado(i);
        if (!nombre.isEmpty())
            partes.append(nombre);
        const QString contd = textoContd_.value_or(QString()).trimmed();
        if (!contd.isEmpty() && !nombre.endsWith(contd, Qt::CaseInsensitive))
            partes.append(contd);
        return partes.join(u' ');
    }

    // The speech is split after the last line that fits, at a blank, with "(MORE)" under it and
    // the name and "(CONT'D)" over the rest at the top of the next sheet.
    bool partirHabla(int i, qreal gap)
    {
        const Registro &registro = r_.registros.at(i);
        if (!esHabla(registro.tipo) || !sinFormato(registro))
            return false;
        // "(MORE)" under part of a parenthetical that follows its name would leave the name
        // with no line of what it says.
        if (registro.tipo == QLatin1String("parenthetical") && !hablaAntes(i))
            return false;
        const std::vector<Linea> lineas = lineasDe(registro.bloque);
        if (lineas.empty())
            return false;
        const int c = ultimaQueCabe(lineas, 0, sitio(f_ + gap, true));
        if (c < 0 || c == int(lineas.size()) - 1)
            return false;
        if (!trasBlanco(registro.bloque.text(), lineas.at(c + 1).inicio))
            return false;
        repartir(i, gap, c);
        return true;
    }

    // Room for the lines of a piece that starts at `arriba` on its sheet and does not end the
    // paragraph: a speech leaves room for "(MORE)" and a little air above it.
    qreal sitio(qreal arriba, bool etiquetas) const
    {
        return H - arriba - (etiquetas ? (textoMas_ ? R : 0) + holguraCorte : 0);
    }

    // Lays record i down from `gap` under the fill on, over as many sheets as it takes: before
    // every line that would cross a sheet's foot the rest goes on at the next sheet, a speech's
    // under its continued name with "(MORE)" under the last line that stays, anything else at
    // the sheet's top. `primerCorte`, when given, is the last line of the first piece; `lado`,
    // the dual-dialogue column whose labels these are. The record's own gap or push is its
    // caller's.
    void repartir(int i, qreal gap, int primerCorte = -1, const QString &lado = {})
    {
        Registro &registro = r_.registros[i];
        const std::vector<Linea> lineas = lineasDe(registro.bloque);
        qreal arriba = f_ + gap; // top of the current piece on its sheet
        registro.y = s_ * P + arriba;
        if (lineas.empty()) {
            f_ = arriba + registro.alto;
            return;
        }
        const bool etiquetas = esHabla(registro.tipo);
        const qreal nombre = etiquetas ? R : 0;
        const int ultima = int(lineas.size()) - 1;
        QList<Paginacion::Corte> cortes;
        int primera = 0; // first line of the current piece
        for (;;) {
            int c = std::exchange(primerCorte, -1);
            if (c < 0) {
                if (arriba + lineas.at(ultima).abajo - lineas.at(primera).arriba <= H)
                    break;
                // One line at least stays on each sheet, so the walk always moves on.
                c = std::max(ultimaQueCabe(lineas, primera, sitio(arriba, etiquetas)), primera);
            }
            if (c >= ultima)
                break;
            const qreal yCorte = arriba + lineas.at(c).abajo - lineas.at(primera).arriba;
            if (etiquetas && textoMas_)
                r_.continuaciones.append(
                    {s_ * P + yCorte, QStringLiteral("parenthetical"), *textoMas_, lado});
            ++s_;
            if (etiquetas)
                r_.continuaciones.append({s_ * P, QStringLiteral("character"), etiqueta(i), lado});
            cortes.append({lineas.at(c + 1).inicio, P - yCorte + nombre});
            arriba = nombre;
            primera = c + 1;
        }
        f_ = arriba + lineas.at(ultima).abajo - lineas.at(primera).arriba;
        if (!cortes.isEmpty())
            r_.cortes.insert(registro.inicio, cortes);
    }

    // A character or scene heading never stays behind at a sheet's foot without what follows
    // it: the name goes to the next sheet with its parentheticals and its speech, and the scene
    // heading right above the name goes along too.
    bool llevarEncabezado(int i, qreal gap)
    {
        int desde = i - 1;
        while (desde >= 0 && r_.registros.at(desde).tipo == QLatin1String("parenthetical"))
            --desde;
        if (desde < 0)
            return false;
        const QString &tipo = r_.registros.at(desde).tipo;
        if (tipo == QLatin1String("character")) {
            if (desde > 0 && r_.registros.at(desde - 1).tipo == QLatin1String("scene_heading")
                && movible(desde - 1, i))
                --desde;
        } else if (tipo != QLatin1String("scene_heading") || desde != i - 1) {
            return false;
        }
        if (!movible(desde, i))
            return false;
        llevar(desde, i, gap, false);
        return true;
    }

    // A speech that cannot be split goes whole to the next sheet, still labelled as continued;
    // the parentheticals right above it go with it, so that "(MORE)" follows a line of speech.
    bool continuarHabla(int i, qreal gap)
    {
        if (personajeContinuado(i).isEmpty())
            return false;
        int desde = i;
        while (desde > 0 && r_.registros.at(desde - 1).tipo == QLatin1String("parenthetical")
               && movible(desde - 1, i))
            --desde;
        if (desde < i && r_.registros.at(desde - 1).tipo != QLatin1String("dialogue"))
            desde = i;
        llevar(desde, i, gap, true);
        return true;
    }

    // Records [desde, i) can leave the current sheet together: they all stand on it, the first
    // one below its top, and none is split or part of a dual-dialogue block.
    bool movible(int desde, int i) const
    {
        const Registro &primero = r_.registros.at(desde);
        // Its fill before it tells where it was first tried; a new sheet may have put it at the
        // top since, and a paragraph already at the top gains nothing by moving on.
        if (primero.llenoAntes <= 0 || primero.y <= s_ * P)
            return false;
        for (int k = desde; k < i; ++k) {
            const Registro &registro = r_.registros.at(k);
            if (registro.enBloque || registro.y < s_ * P || r_.cortes.contains(registro.inicio))
                return false;
        }
        return true;
    }

    // Moves records [desde, i) from the foot of the current sheet to the top of the next one,
    // under the continued name when `continuada`, and places record i after them: split there
    // when it still runs over the foot.
    void llevar(int desde, int i, qreal gap, bool continuada)
    {
        const qreal antes = r_.registros.at(desde).llenoAntes;
        if (continuada && textoMas_)
            r_.continuaciones.append({s_ * P + antes, QStringLiteral("parenthetical"), *textoMas_});
        const auto [hojas, espacio] = empuje(antes);
        s_ += hojas;
        const qreal nombre = continuada ? R : 0;
        if (continuada)
            r_.continuaciones.append({s_ * P, QStringLiteral("character"), etiqueta(desde)});
        f_ = nombre;
        for (int k = desde; k <= i; ++k) {
            Registro &registro = r_.registros[k];
            const qreal hueco = k == desde ? 0 : k == i ? gap : registro.espacio;
            registro.llenoAntes = f_;
            registro.espacio = k == desde ? espacio + nombre : hueco;
            // Still running over the foot at the top of the next sheet: it cannot fit on any.
            if (k == i && f_ + hueco + registro.alto > H) {
                if (!partirHabla(i, hueco))
                    repartir(i, hueco);
                return;
            }
            f_ += hueco + registro.alto;
            registro.y = s_ * P + f_ - registro.alto;
        }
    }

    // A line of dialogue stands above this record in its speech.
    bool hablaAntes(int i) const
    {
        for (int j = i - 1; j >= 0; --j) {
            const QString &tipo = r_.registros.at(j).tipo;
            if (tipo == QLatin1String("dialogue"))
                return true;
            if (tipo != QLatin1String("parenthetical"))
                return false;
        }
        return false;
    }

    // The upper-cased name of the character whose speech this paragraph continues.
    QString personajeContinuado(int i) const
    {
        if (!esHabla(r_.registros.at(i).tipo))
            return {};
        for (int j = i - 1; j >= 0; --j) {
            const Registro &registro = r_.registros.at(j);
            if (registro.tipo == QLatin1String("character")) {
                QString nombre = registro.bloque.text();
                const auto salto = [](QChar c) {
                    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
                        || c == u'\r';
                };
                while (!nombre.isEmpty() && salto(nombre.front()))
                    nombre.remove(0, 1);
                while (!nombre.isEmpty() && salto(nombre.back()))
                    nombre.chop(1);
                return nombre.toUpper();
            }
            if (!esHabla(registro.tipo))
                return {};
        }
        return {};
    }

    const QMap<int, Paginacion::BloqueDual> &bloques_;
    const std::optional<QString> &textoMas_;
    const std::optional<QString> &textoContd_;
    QHash<int, int> indicePorInicio_;
    Recorrido r_;
    int s_ = 0; // sheet
    qreal f_ = 0; // height used on the sheet's text area
};

void aplicar(DisposicionGuion &disposicion, const Ajustes &ajustes)
{
    if (!ajustes.isEmpty())
        disposicion.ponerAjustes(ajustes);
}

} // namespace

Paginacion::Paginacion(VistaGuion &vista)
    : QObject(&vista)
    , vista_(vista)
{
    temporizador_.setSingleShot(true);
    temporizador_.setInterval(espera);
    connect(&temporizador_, &QTimer::timeout, this, [this] { correr(generacion_, 0); });
}

void Paginacion::programar()
{
    ++generacion_;
    temporizador_.start();
}

void Paginacion::correr(quint64 generacion, int comprobacion)
{
    if (generacion != generacion_)
        return;
    if (comprobacion > 0 && enOrden())
        return;
    const int hojas = repaginar();
    Q_EMIT vista_.paginado(hojas);
    if (comprobacion >= comprobaciones)
        return;
    // Each check waits for the events the run queued (repaints, the owner's reaction to the
    // count) before it measures again.
    QPointer<Paginacion> yo(this);
    QTimer::singleShot(0, this, [yo, generacion, comprobacion] {
        if (yo)
            yo->correr(generacion, comprobacion + 1);
    });
}

bool Paginacion::enOrden() const
{
    const DisposicionGuion &disposicion = *vista_.disposicion();
    disposicion.asegurar();
    for (QTextBlock bloque = vista_.documento()->begin(); bloque.isValid();
         bloque = bloque.next()) {
        if (!bloque.isVisible() || !disposicion.ajuste(bloque).columna.isEmpty())
            continue;
        const QTextLayout *capa = bloque.layout();
        for (int i = 0; i < capa->lineCount(); ++i) {
            const qreal arriba = capa->position().y() + capa->lineAt(i).y();
            const qreal abajo = arriba + R;
            const qreal hoja = std::floor((arriba + 1) / P) * P;
            if (abajo > hoja + H + 1)
                return false;
        }
    }
    return true;
}

int Paginacion::repaginar()
{
    QTextDocument &documento = *vista_.documento();
    DisposicionGuion &disposicion = *vista_.disposicion();
    // An empty text is one sheet, and the earlier results stand.
    if (documento.characterCount() <= 1)
        return 1;

    // Paragraphs are measured unsplit, and dual dialogue in its columns.
    const QMap<int, BloqueDual> bloques = vista_.bloquesDuales();
    QHash<int, QString> columnas;
    for (const BloqueDual &bloque : bloques) {
        for (const int inicio : bloque.izquierda)
            columnas.insert(inicio, QStringLiteral("izquierda"));
        for (const int inicio : bloque.derecha)
            columnas.insert(inicio, QStringLiteral("derecha"));
    }
    Ajustes previos;
    for (QTextBlock bloque = documento.begin(); bloque.isValid(); bloque = bloque.next()) {
        DisposicionGuion::Ajuste ajuste = disposicion.ajuste(bloque);
        const QString columna = columnas.value(bloque.position());
        if (ajuste.cortes.isEmpty() && ajuste.columna == columna)
            continue;
        ajuste.cortes.clear();
        ajuste.columna = columna;
        previos.append({bloque, ajuste});
    }
    aplicar(disposicion, previos);

    // One record per laid-out paragraph.
    disposicion.asegurar();
    QList<Registro> registros;
    registros.reserve(documento.blockCount());
    for (QTextBlock bloque = documento.begin(); bloque.isValid(); bloque = bloque.next()) {
        if (bloque.isVisible())
            registros.append(registroDe(bloque));
    }

    // The walk down the sheets.
    Recorrido recorrido
        = Paginador(std::move(registros), bloques, vista_.textoMas, vista_.textoContd).recorrer();

    // Positions. The empty last paragraph only stands for typing to come.
    posiciones_.clear();
    inicios_.clear();
    escenas_.clear();
    const int finTexto = documento.characterCount() - 1;
    for (const Registro &registro : std::as_const(recorrido.registros)) {
        if (registro.inicio >= finTexto)
            continue;
        const QString id = textoDe(registro.bloque.blockFormat(), renglonId);
        if (id.isEmpty())
            continue;
        if (!posiciones_.contains(id)) {
            posiciones_.insert(id, registro.y);
            inicios_.insert(id, registro.inicio);
        }
        if (registro.tipo == QLatin1String("scene_heading"))
            escenas_.append({registro.y, id});
    }

    // Gaps, splits and columns go into the layout's adjustments; only the paragraphs whose
    // line breaks change are laid out again, the rest are only moved.
    Ajustes nuevos;
    for (qsizetype i = 0; i < recorrido.registros.size(); ++i) {
        const Registro &registro = recorrido.registros.at(i);
        DisposicionGuion::Ajuste ajuste = disposicion.ajuste(registro.bloque);
        const DisposicionGuion::Ajuste antes = ajuste;
        ajuste.espacioAntes = registro.espacio;
        ajuste.cortes = recorrido.cortes.value(registro.inicio);
        const auto dual = recorrido.duales.value(int(i), {0, 0});
        ajuste.subir = dual.first;
        ajuste.extra = dual.second;
        if (ajuste != antes)
            nuevos.append({registro.bloque, ajuste});
    }
    aplicar(disposicion, nuevos);
    cortes_ = recorrido.cortes;

    // The continuation labels are painted behind the text, so the viewport draws again.
    continuaciones_ = recorrido.continuaciones;
    vista_.viewport()->update();
    return recorrido.hojas;
}

void Paginacion::correrCortes(int inicio, int largo, const std::optional<QString> &reemplazo)
{
    if (cortes_.isEmpty())
        return;
    QTextDocument &documento = *vista_.documento();
    const int a = inicio;
    const int n = largo;
    const int d = int(reemplazo ? reemplazo->size() : 0) - n;
    const int fin = std::clamp(a + n, 0, documento.characterCount() - 1);
    bool cruza = documento.findBlock(std::max(a, 0)) != documento.findBlock(fin);
    if (reemplazo)
        cruza
            = cruza || reemplazo->contains(u'\n') || reemplazo->contains(QChar::ParagraphSeparator);

    QMap<int, QList<Corte>> nuevos;
    Ajustes cambios;
    DisposicionGuion &disposicion = *vista_.disposicion();
    for (auto it = cortes_.cbegin(); it != cortes_.cend(); ++it) {
        const int M = it.key();
        // The splits live in their paragraph's layout adjustment, which moves with the block; an
        // entry whose paragraph no longer shows them (the text was rebuilt since) is stale.
        const QTextBlock bloque = documento.findBlock(M);
        if (!bloque.isValid() || bloque.position() != M
            || disposicion.ajuste(bloque).cortes != it.value())
            continue;
        if (a < M && M < a + n) {
            // Its paragraph's start was replaced.
            DisposicionGuion::Ajuste ajuste = disposicion.ajuste(bloque);
            ajuste.cortes.clear();
            cambios.append({bloque, ajuste});
            continue;
        }
        const int clave = a < M ? M + d : M;
        QList<Corte> quedan;
        for (Corte corte : it.value()) {
            if (a >= M && a < M + corte.offset) {
                // The change begins before the split point.
                if (a + n >= M + corte.offset || cruza)
                    continue;
                corte.offset += d;
            }
            quedan.append(corte);
        }
        if (quedan != it.value()) {
            DisposicionGuion::Ajuste ajuste = disposicion.ajuste(bloque);
            ajuste.cortes = quedan;
            cambios.append({bloque, ajuste});
        }
        if (!quedan.isEmpty())
            nuevos.insert(clave, quedan);
    }
    cortes_ = nuevos;
    aplicar(disposicion, cambios);
}
