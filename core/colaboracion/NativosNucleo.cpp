/*
 * Bridges Qt and JavaScriptCore: native callbacks that scripts reach as globals, and the two
 * string conversions those callbacks rest on. bytesDe brings a script value in as UTF-8 and
 * cadenaJs sends UTF-8 back, so btoa, atob and the text decoder all work on plain byte arrays in
 * between. instalar wires the callbacks into a context once. The decoder has two halves: a script
 * class that checks arguments and handles short ASCII input, and a native function that it calls
 * for everything else. The callbacks keep no state between calls.
 */
#include "colaboracion/NativosNucleo.h"

#include "comun/Azar.h"

#include <QString>

#include <optional>
#include <vector>

using NativosNucleo::bytesDe;
using NativosNucleo::cadenaJs;
using NativosNucleo::Ref;

namespace {

// Lets a std::unique_ptr own one GBytes reference. GBytes is not a GObject, so the g_object_unref
// behind Ref cannot release it.
struct SoltarBytes
{
    void operator()(GBytes *b) const
    {
        if (b)
            g_bytes_unref(b);
    }
};

} // namespace

QByteArray NativosNucleo::bytesDe(JSCValue *valor)
{
    std::unique_ptr<GBytes, SoltarBytes> bytes(jsc_value_to_string_as_bytes(valor));
    if (!bytes)
        return {};
    gsize largo = 0;
    const auto *datos = static_cast<const char *>(g_bytes_get_data(bytes.get(), &largo));
    // Copies the data, because the GBytes that owns it is released on return.
    return QByteArray(datos, qsizetype(largo));
}

// Returns a reference that the caller owns: hold it in a Ref, or return it from a callback, which
// hands it to the engine. g_bytes_new copies the bytes, so utf8 need not outlive the call.
JSCValue *NativosNucleo::cadenaJs(JSCContext *contexto, const QByteArray &utf8)
{
    std::unique_ptr<GBytes, SoltarBytes> bytes(g_bytes_new(utf8.constData(), gsize(utf8.size())));
    return jsc_value_new_string_from_bytes(contexto, bytes.get());
}

namespace {

// Fills the script's array in place with one random 32-bit number per element. The engine converts
// each to the element type as it stores it, so a Uint8Array keeps only the low byte: 0x12345678 is
// stored as 0x78.
JSCValue *obtenerValoresAleatorios(JSCValue *arreglo, gpointer)
{
    Ref<JSCValue> largo(jsc_value_object_get_property(arreglo, "length"));
    const int n = jsc_value_to_int32(largo.get());
    if (n > 0) {
        std::vector<quint32> valores(static_cast<size_t>(n));
        Azar::llenar(valores.data(), qsizetype(n));
        JSCContext *contexto = jsc_value_get_context(arreglo);
        for (int i = 0; i < n; ++i) {
            Ref<JSCValue> numero(jsc_value_new_number(contexto, valores[size_t(i)]));
            jsc_value_object_set_property_at_index(arreglo, guint(i), numero.get());
        }
    }
    // The engine takes ownership of what a callback returns, while arreglo is only borrowed here,
    // so the result needs a reference of its own.
    return JSC_VALUE(g_object_ref(arreglo));
}

// Each scalar is cut to its low byte, never refused.
JSCValue *btoaNativo(JSCValue *valor, gpointer)
{
    const QString texto = QString::fromUtf8(bytesDe(valor));
    QByteArray binario;
    binario.reserve(texto.size());
    // toUcs4 joins surrogate pairs first, so a character beyond U+FFFF gives one byte, not two.
    // U+00E9 gives the byte E9 and the result "6Q=="; U+20AC gives AC and "rA==".
    for (char32_t escalar : texto.toUcs4())
        binario.append(char(escalar & 0xff));
    return cadenaJs(jsc_value_get_context(valor), binario.toBase64());
}

// Standard Base64 with padding and nothing else: no blanks, no line breaks, no missing "=".
bool esBase64Estricto(const QByteArray &texto)
{
    if (texto.size() % 4 != 0)
        return false;
    // Only one or two closing "=" count as padding; any other falls into the loop below and is
    // refused. "QQ==" has its first two characters checked, while "Q===" fails at its second.
    const qsizetype relleno = texto.endsWith("==") ? 2 : texto.endsWith('=') ? 1 : 0;
    for (qsizetype i = 0; i < texto.size() - relleno; ++i) {
        const char c = texto.at(i);
        const bool valido = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
            || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!valido)
            return false;
    }
    return true;
}

// Text that fails the strict check leaves binario empty, so the script gets an empty string and no
// exception, just as it does for empty input.
JSCValue *atobNativo(JSCValue *valor, gpointer)
{
    const QByteArray texto = bytesDe(valor);
    QByteArray binario;
    if (esBase64Estricto(texto))
        binario = QByteArray::fromBase64(texto);
    // Each byte becomes the character with the same code.
    return cadenaJs(jsc_value_get_context(valor), QString::fromLatin1(binario).toUtf8());
}

// UTF-8 as the Encoding Standard decodes it: an invalid sequence is either refused (fatal) or
// replaced by one U+FFFD per maximal ill-formed subsequence. Answers nullopt when refused.
std::optional<QString> decodificarUtf8(const unsigned char *bytes, qsizetype largo, bool fatal,
                                       bool conservarBom)
{
    QString texto;
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
    texto.reserve(largo);
    qsizetype i = 0;
    if (!conservarBom && largo >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        i = 3;
    while (i < largo) {
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            texto.append(QChar(b));
            ++i;
            continue;
        }
        // Stays 0 for bytes that cannot start a sequence (80 to C1, F5 to FF), which marks them
        // invalid below.
        int faltan = 0;
        char32_t punto = 0;
        // Range allowed for the next byte. Four lead bytes narrow it: E0 and F0 to refuse overlong
        // forms, ED to refuse surrogates, F4 to refuse anything past U+10FFFF.
        unsigned char menor = 0x80;
        unsigned char mayor = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            faltan = 1;
            punto = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            faltan = 2;
            punto = b & 0x0F;
            if (b == 0xE0)
                menor = 0xA0;
            else if (b == 0xED)
                mayor = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            faltan = 3;
            punto = b & 0x07;
            if (b == 0xF0)
                menor = 0x90;
            else if (b == 0xF4)
                mayor = 0x8F;
        }
        // The lead byte is consumed even when invalid, so the loop always advances.
        ++i;
        bool valido = faltan > 0;
        for (int k = 0; valido && k < faltan; ++k) {
            // The byte that breaks a sequence is not consumed and is read again as a possible
            // lead. E2 82 41 gives one U+FFFD and then "A".
            if (i >= largo || bytes[i] < menor || bytes[i] > mayor) {
                valido = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC. The narrowed
            // range holds only for the first one, so it is widened again here.
            punto = (punto << 6) | (bytes[i] & 0x3F);
            menor = 0x80;
            mayor = 0xBF;
            ++i;
        }
        if (!valido) {
            if (fatal)
                return std::nullopt;
            texto.append(QChar(0xFFFD));
            continue;
        }
        if (QChar::requiresSurrogates(punto)) {
            texto.append(QChar::highSurrogate(punto));
            texto.append(QChar::lowSurrogate(punto));
        } else {
            texto.append(QChar(char16_t(punto)));
        }
    }
    return texto;
}

// decodificar(bytes, fatal, conservarBom): the decoding behind the host's TextDecoder. A refused
// input answers null, and the script side throws the TypeError that TextDecoder throws.
JSCValue *decodificarNativo(JSCValue *arreglo, JSCValue *fatal, JSCValue *conservarBom, gpointer)
{
    JSCContext *contexto = jsc_value_get_context(arreglo);
    if (!jsc_value_is_typed_array(arreglo))
        return jsc_value_new_null(contexto);
    gsize largo = 0;
    // The script class always passes a Uint8Array, so the length in elements is also the length in
    // bytes.
    const auto *bytes
        = static_cast<const unsigned char *>(jsc_value_typed_array_get_data(arreglo, &largo));
    const std::optional<QString> texto = decodificarUtf8(
        bytes, qsizetype(largo), jsc_value_to_boolean(fatal), jsc_value_to_boolean(conservarBom));
    if (!texto)
        return jsc_value_new_null(contexto);
    return cadenaJs(contexto, texto->toUtf8());
}

// TextDecoder for UTF-8 only, as lib0 (yjs's decoder) uses it: without it lib0 falls back to a
// loop that trusts an update's declared string length and can run for minutes. The class is
// script, the decoding native; the native is passed in, never left as a global of its own.
const char *const codigoDecodificador = R"JS((function (decodificar) {
  const nombres = ['utf-8', 'utf8', 'unicode-1-1-utf-8']
  class TextDecoder {
    constructor(etiqueta = 'utf-8', opciones = {}) {
      if (!nombres.includes(String(etiqueta).trim().toLowerCase()))
        throw new RangeError('Codificación no admitida: ' + etiqueta)
      this.fatal = Boolean(opciones && opciones.fatal)
      this.ignoreBOM = Boolean(opciones && opciones.ignoreBOM)
    }
    get encoding() { return 'utf-8' }
    decode(entrada, opciones) {
      if (opciones && opciones.stream) throw new TypeError('TextDecoder: stream no admitido')
      if (entrada === undefined) return ''
      let bytes
      if (entrada instanceof ArrayBuffer) bytes = new Uint8Array(entrada)
      else if (ArrayBuffer.isView(entrada))
        bytes = new Uint8Array(entrada.buffer, entrada.byteOffset, entrada.byteLength)
      else throw new TypeError('TextDecoder: la entrada no son bytes')
      if (bytes.length === 0) return ''
      // Most strings of an update are short and ASCII (keys, ids, a typed word): crossing into
      // the host for each costs more than reading them here.
      if (bytes.length <= 64) {
        let ascii = true
        for (let i = 0; i < bytes.length && ascii; i++) ascii = bytes[i] < 0x80
        if (ascii) return String.fromCharCode.apply(null, bytes)
      }
      const texto = decodificar(bytes, this.fatal, this.ignoreBOM)
      if (texto === null) throw new TypeError('TextDecoder: UTF-8 no válido')
      return texto
    }
  }
  globalThis.TextDecoder = TextDecoder
}))JS";

} // namespace

// Each Ref drops only this function's own reference; the context keeps the installed values alive.
void NativosNucleo::instalar(JSCContext *contexto)
{
    Ref<JSCValue> crypto(jsc_value_new_object(contexto, nullptr, nullptr));
    Ref<JSCValue> aleatorios(jsc_value_new_function(contexto, "getRandomValues",
                                                    G_CALLBACK(obtenerValoresAleatorios), nullptr,
                                                    nullptr, JSC_TYPE_VALUE, 1, JSC_TYPE_VALUE));
    jsc_value_object_set_property(crypto.get(), "getRandomValues", aleatorios.get());
    jsc_context_set_value(contexto, "crypto", crypto.get());

    Ref<JSCValue> btoa(jsc_value_new_function(contexto, "btoa", G_CALLBACK(btoaNativo), nullptr,
                                              nullptr, JSC_TYPE_VALUE, 1, JSC_TYPE_VALUE));
    jsc_context_set_value(contexto, "btoa", btoa.get());
    Ref<JSCValue> atob(jsc_value_new_function(contexto, "atob", G_CALLBACK(atobNativo), nullptr,
                                              nullptr, JSC_TYPE_VALUE, 1, JSC_TYPE_VALUE));
    jsc_context_set_value(contexto, "atob", atob.get());

    Ref<JSCValue> decodificar(jsc_value_new_function(
        contexto, "decodificar", G_CALLBACK(decodificarNativo), nullptr, nullptr, JSC_TYPE_VALUE, 3,
        JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE));
    // The script is a parenthesised function expression, so evaluating it defines nothing yet and
    // just yields the function. Calling it with the native decoder creates the class, whose decode
    // method keeps that decoder through its closure.
    Ref<JSCValue> instalador(jsc_context_evaluate(contexto, codigoDecodificador, -1));
    Ref<JSCValue> hecho(
        jsc_value_function_call(instalador.get(), JSC_TYPE_VALUE, decodificar.get(), G_TYPE_NONE));
}
