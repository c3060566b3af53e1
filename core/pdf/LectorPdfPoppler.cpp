// The PDF module's side of `ModuloPdf`: poppler reading a PDF's pages into runs of text,
// registered as the library loads.
#include "lectores/LectorPdf.h"
#include "lectores/ModuloPdf.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <poppler/qt6/poppler-qt6.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// A character's box with y growing upwards, as in PDF user space.
struct Caja
{
    double minX = 0;
    double minY = 0;
    double ancho = 0;
    double alto = 0;

    double maxX() const { return minX + ancho; }
};

// Groups the characters of one page, walked in the order of the page's text, into runs.
//
// The thresholds are proportions of a character's height, and they suit boxes as tall as the
// line (ascent plus descent), which is what poppler gives for every character of a font: with
// tight glyph boxes a hyphen or a full stop would look like a character off its line.
//
// A space has no box of its own, yet it takes room on the line: in Courier at 12 points one
// space leaves a gap of 7.2 points, more than half the 13.6-point line box, and every word would
// become a run of its own. So each space met since the last character widens the gap allowed
// by that character's width (exactly a space in a monospaced font, more than one in any other),
// while a margin several characters wide still separates a scene number from its heading.
class Agrupador
{
public:
    void finDeLinea()
    {
        cerrar();
        m_previa.reset();
        m_restoDescartado = false;
    }

    void espacio()
    {
        if (!m_enCurso)
            return;
        m_enCurso->str += u' ';
        ++m_espacios;
    }

    void caracter(QStringView c, const Caja &r)
    {
        if (r.ancho <= 0 || r.alto <= 0)
            return;
        if (fueraDeLinea(r)) {
            // A character right after the previous one but above or below it (a superscript, a
            // revision mark): what is left of this line of text is not script text.
            m_enCurso.reset();
            m_restoDescartado = true;
            m_previa = r;
            return;
        }
        m_previa = r;
        if (m_restoDescartado)
            return;
        if (m_enCurso && continua(r)) {
            m_enCurso->str += c;
            m_enCurso->ancho = r.maxX() - m_enCurso->x;
            m_anchoUltimo = r.ancho;
            m_espacios = 0;
            return;
        }
        cerrar();
        m_enCurso = LectorPdf::Tramo {c.toString(), r.minX, r.minY, r.ancho, r.alto};
        m_anchoUltimo = r.ancho;
    }

    QList<LectorPdf::Tramo> terminar()
    {
        cerrar();
        return m_tramos;
    }

private:
    bool fueraDeLinea(const Caja &r) const
    {
        if (!m_previa)
            return false;
        const Caja &p = *m_previa;
        return std::abs(r.minY - p.minY) > 0.4 * p.alto && r.minX >= p.maxX() - 0.2 * p.alto
            && r.minX - p.maxX() < p.alto;
    }

    bool continua(const Caja &r) const
    {
        const LectorPdf::Tramo &tramo = *m_enCurso;
        const double hueco = r.minX - (tramo.x + tramo.ancho) - m_espacios * m_anchoUltimo;
        return std::abs(r.minY - tramo.y) < 0.4 * tramo.alto && hueco < 0.5 * tramo.alto
            && hueco > -tramo.alto;
    }

    // Keeps the run in progress unless it holds only blanks.
    void cerrar()
    {
        if (m_enCurso && !m_enCurso->str.trimmed().isEmpty())
            m_tramos.append(*m_enCurso);
        m_enCurso.reset();
        m_espacios = 0;
    }

    std::optional<LectorPdf::Tramo> m_enCurso;
    // Spaces appended to the run since its last character, and that character's width.
    int m_espacios = 0;
    double m_anchoUltimo = 0;
    std::optional<Caja> m_previa;
    bool m_restoDescartado = false;
    QList<LectorPdf::Tramo> m_tramos;
};

// poppler measures boxes from the top-left corner of the page's visible box (the crop box, which
// is the media box unless the file crops it), y growing downwards; the box's own origin in the
// file is already taken out.
Caja cajaPdf(const QRectF &caja, double altoPagina)
{
    return {caja.left(), altoPagina - caja.bottom(), caja.width(), caja.height()};
}

LectorPdf::Pagina pagina(const Poppler::Page &pagina)
{
    const QSizeF tamano = pagina.pageSizeF();
    Agrupador agrupador;
    // The words come in reading order, each knowing the next word on its line; together they
    // spell the page's text, with a line end after the last word of every line.
    const std::vector<std::unique_ptr<Poppler::TextBox>> palabras = pagina.textList();
    for (const std::unique_ptr<Poppler::TextBox> &palabra : palabras) {
        const QString texto = palabra->text();
        int indice = 0;
        for (qsizetype i = 0; i < texto.size(); ++indice) {
            const qsizetype largo = texto[i].isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
            const QStringView c = QStringView(texto).sliced(i, largo);
            i += largo;
            if (c == u" " || c == u"\t")
                agrupador.espacio();
            else
                agrupador.caracter(c, cajaPdf(palabra->charBoundingBox(indice), tamano.height()));
        }
        if (!palabra->nextWord())
            agrupador.finDeLinea();
        else if (palabra->hasSpaceAfter())
            agrupador.espacio();
    }
    return {tamano.width(), tamano.height(), agrupador.terminar()};
}

void silenciar(const QString &, const QVariant &) { }

// The threads that read the pages of one long PDF side by side. They are the reader's own, so a
// caller that is itself a task of the shared pool never waits on tasks queued behind it.
QThreadPool &hilosPaginas()
{
    static QThreadPool hilos;
    return hilos;
}

// Almost all the time of a reading goes to poppler working out each page's text, and pages do
// not depend on each other. So the pages are shared out, one at a time, among the calling thread
// and a few helpers, each with a document of its own (a poppler document is not to be used from
// two threads at once). A page that cannot be loaded is left out, as when reading in order.
QList<LectorPdf::Pagina> leerPaginas(const QByteArray &bytes,
                                     std::unique_ptr<Poppler::Document> documento)
{
    // Fewer pages than this per helper are not worth a document of its own.
    constexpr int paginasPorAyudante = 8;
    const int total = documento->numPages();
    std::vector<std::optional<LectorPdf::Pagina>> leidas(std::max(total, 0));
    std::atomic<int> siguiente = 0;
    const auto leerDe = [&](Poppler::Document &origen) {
        for (int indice = siguiente++; indice < total; indice = siguiente++) {
            if (const std::unique_ptr<Poppler::Page> leida = origen.page(indice))
                leidas[indice] = pagina(*leida);
        }
    };

    const int ayudantes
        = std::clamp(total / paginasPorAyudante - 1, 0, QThread::idealThreadCount() - 1);
    QSemaphore terminados;
    for (int i = 0; i < ayudantes; ++i) {
        hilosPaginas().start([&] {
            if (const std::unique_ptr<Poppler::Document> propio
                = Poppler::Document::loadFromData(bytes))
                leerDe(*propio);
            terminados.release();
        });
    }
    leerDe(*documento);
    terminados.acquire(ayudantes);

    QList<LectorPdf::Pagina> resultado;
    resultado.reserve(total);
    for (std::optional<LectorPdf::Pagina> &leida : leidas) {
        if (leida)
            resultado.append(std::move(*leida));
    }
    return resultado;
}

std::optional<QByteArray> leer(const QByteArray &bytes)
{
    // poppler reports every oddity of a damaged file on the console; the caller tells the user.
    static std::once_flag silencio;
    std::call_once(silencio, [] { Poppler::setDebugErrorFunction(&silenciar, QVariant()); });

    std::unique_ptr<Poppler::Document> documento = Poppler::Document::loadFromData(bytes);
    // Nothing else may be asked of a locked document: poppler has not read its pages.
    if (!documento || documento->isLocked())
        return std::nullopt;

    return LectorPdf::json(leerPaginas(bytes, std::move(documento)));
}

class EntradaModuloPdf final : public ModuloPdf
{
public:
    EntradaModuloPdf() { ModuloPdf::registrar(*this); }

    std::optional<QByteArray> paginas(const QByteArray &bytes) override { return leer(bytes); }
};

// Made as the library loads, before anything can ask for it.
EntradaModuloPdf entrada;

} // namespace
