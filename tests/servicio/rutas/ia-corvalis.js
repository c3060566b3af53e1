'use strict';
// The AI consultant's routes of a script (docs/servicio-corvalis.md): one reply record per script
// and user, answered whole by GET guiones/{c}/corvalis, with the user's consent joined from the
// assistant's store (rutas/nexvia.js); the requests that record a message, an analysis or a
// rewrite; the user's conversations about the script. Tests write the records through the hook
// "corvalis", the conversations through "corvalis/conversaciones", and play an answer being
// written through "corvalis/respuesta", which publishes its pieces on the user's private channel
// (rutas/tiempo-real.js); failures and delays come from the generic "fallos" hook. Script routes
// go through `servicio.rutaGuion` (rutas/guiones.js).

const { ErrorServicio } = require('../servicio.js');
const { noExiste, sinPermiso } = require('../guiones-almacen.js');
const { DEMOSTRACION } = require('./nexvia.js');

function esObjeto(valor) {
  return valor !== null && typeof valor === 'object' && !Array.isArray(valor);
}

function registrar(servicio) {
  if (typeof servicio.rutaGuion !== 'function')
    throw new Error('rutas/ia-corvalis.js necesita que rutas/guiones.js se cargue antes');

  servicio.alReiniciar((almacen) => {
    // code -> Map(user id -> record)
    almacen.corvalis = new Map();
    // "code/user id" -> the conversation summaries, in order
    almacen.corvalisConversaciones = new Map();
    // code -> the episode titles the series' bible has no episode for (hook "corvalis/biblia")
    almacen.corvalisBibliaFaltan = new Map();
    // code -> the Brivane outlines made from the script, in order
    almacen.corvalisBrivane = new Map();
    // code -> the script's Quorix project {id, titulo, logline, sinopsis}
    almacen.corvalisProyectos = new Map();
    almacen.corvalisSiguienteId = 1;
    // user id -> the user's memories, in order: {id, texto, alcance, serie?, guion?}
    almacen.corvalisMemorias = new Map();
    almacen.corvalisSiguienteMemoria = 1;
  });

  const registrosDe = (almacen, codigo) => {
    if (!almacen.corvalis.has(codigo)) almacen.corvalis.set(codigo, new Map());
    return almacen.corvalis.get(codigo);
  };
  // The record of a user, made empty the first time it is asked for.
  const registroDe = (almacen, codigo, usuario) => {
    const registros = registrosDe(almacen, codigo);
    if (!registros.has(usuario)) registros.set(usuario, { mensajes: [], memorias: [] });
    return registros.get(usuario);
  };
  // Consent belongs to the script and is recorded by the assistant's route; only its store is
  // read here.
  const consentidoEnAsistente = (almacen, codigo) => almacen.agendaIa?.get(codigo)?.consentido === true;

  // The current conversation's messages are the record's "mensajes"; the others keep theirs in
  // their summary, which the list never shows. A user's first list has one current
  // conversation.
  const conversacionesDe = (almacen, codigo, usuario) => {
    const clave = `${codigo}/${usuario}`;
    if (!almacen.corvalisConversaciones.has(clave))
      almacen.corvalisConversaciones.set(clave, [
        { id: 1, titulo: 'Conversación', fecha: new Date().toISOString(), actual: true },
      ]);
    return almacen.corvalisConversaciones.get(clave);
  };
  const mismaConversacion = (resumen, id) => typeof resumen.id === 'number' && resumen.id === Number(id);
  // Makes `siguiente` current, keeping the messages of the one it replaces.
  const cambiarA = (registro, lista, siguiente) => {
    for (const resumen of lista) {
      if (resumen.actual !== true) continue;
      resumen.mensajes = registro.mensajes ?? [];
      resumen.actual = false;
    }
    registro.mensajes = siguiente.mensajes ?? [];
    delete siguiente.mensajes;
    siguiente.actual = true;
  };
  const conversacionNueva = (lista) => {
    const ids = lista.map((resumen) => resumen.id).filter(Number.isInteger);
    return { id: Math.max(0, ...ids) + 1, titulo: 'Conversación nueva', fecha: new Date().toISOString() };
  };

  // The requests that send the script's text to the AI provider need the script's consent.
  const exigirConsentimiento = (ctx, registro) => {
    if (consentidoEnAsistente(ctx.almacen, ctx.guion.codigo) || registro.consentido === true) return null;
    return {
      estado: 422,
      cuerpo: { message: 'Antes hace falta tu consentimiento.', consentimiento: true },
    };
  };
  const siguienteId = (registro) =>
    Math.max(0, ...(registro.mensajes ?? []).map((mensaje) => mensaje?.id).filter(Number.isInteger)) + 1;
  // The user's message and the answer the consultant is about to write.
  const preguntar = (registro, usuario) => {
    if (!Array.isArray(registro.mensajes)) registro.mensajes = [];
    const fecha = new Date().toISOString();
    const mensaje = { id: siguienteId(registro), rol: 'usuario', estado: 'listo', fecha, ...usuario };
    registro.mensajes.push(mensaje);
    const respuesta = { id: mensaje.id + 1, rol: 'corvalis', estado: 'pendiente', contenido: '', fecha };
    registro.mensajes.push(respuesta);
    return { mensaje: mensaje.id, respuesta: respuesta.id };
  };
  const TITULOS_REESCRITURA = { reescribir: 'Reescribir', desarrollar: 'Desarrollar', condensar: 'Condensar' };

  // With --demo-ia an analysis is a demonstration: each read of the record (the consultant's
  // reload) takes it one step on, and the read after its last step finds a diagnosis in its
  // place, which says what it is: a summary and one finding on the first scene of the script as
  // it was last saved, which becomes a note there. It never pretends to have read the script.
  const analisisDemostracion = new WeakSet();
  const diagnosticoDemostracion = (ctx, analisis) => {
    const lineas = Array.isArray(ctx.guion.contenido) ? ctx.guion.contenido : [];
    const escena = lineas.find((linea) => linea?.tipo === 'scene_heading' && typeof linea.id === 'string');
    const hallazgos = escena
      ? [
          {
            id: 'demo-hallazgo-1',
            tipo: 'escena',
            severidad: 'baja',
            escenas: [{ n: 1, id: escena.id }],
            titulo: 'Un hallazgo de demostración',
            explicacion: `${DEMOSTRACION}: así se ve un hallazgo sobre esta escena; queda como nota en ella.`,
            pregunta: '',
          },
        ]
      : [];
    return {
      id: ctx.almacen.corvalisSiguienteId++,
      mio: true,
      autor: analisis.autor,
      alcance: analisis.alcance,
      creado: new Date().toISOString(),
      cambios: { cambiadas: [], nuevas: [], borradas: [] },
      resultado: {
        resumen:
          `${DEMOSTRACION}: aquí no hay ninguna IA. Con el servicio real, Nexvia leería cada escena ` +
          'de tu guion y resumiría aquí lo que funciona y lo que no.',
        estructura: {
          encaje: 'ninguna',
          evidencia: `${DEMOSTRACION}: aquí iría por qué el guion encaja, o no, en una estructura clásica.`,
        },
        alternativas: [],
        hallazgos,
      },
    };
  };
  const avanzarDemostracion = (ctx, registro) => {
    const analisis = registro.enCurso;
    if (analisis.hechos < analisis.total) {
      analisis.hechos++;
      return;
    }
    delete registro.enCurso;
    registro.diagnostico = diagnosticoDemostracion(ctx, analisis);
  };

  // Readers too: everyone who may see the script talks with the consultant about it. A record
  // that a test gave its own "consentido" keeps it until the assistant records consent.
  servicio.rutaGuion('GET', 'corvalis', (ctx) => {
    const registro = registroDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
    if (analisisDemostracion.has(registro.enCurso)) avanzarDemostracion(ctx, registro);
    const cuerpo = { ...registro };
    if (consentidoEnAsistente(ctx.almacen, ctx.guion.codigo)) cuerpo.consentido = true;
    else if (!('consentido' in registro)) cuerpo.consentido = false;
    return { estado: 200, cuerpo };
  });

  // The diagnosis' notes are in the script now: its record says so from the next load.
  servicio.rutaGuion(
    'POST',
    'corvalis/diagnosticos/:id/notas-creadas',
    (ctx) => {
      const registro = registroDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
      const diagnostico = registro.diagnostico;
      if (!esObjeto(diagnostico) || String(diagnostico.id) !== ctx.parametros.id) throw noExiste();
      diagnostico.notasCreadas = true;
      return { estado: 200, cuerpo: {} };
    },
    { derecho: 'escribir' },
  );

  // The writer's vote on a finding of the diagnosis: {"hallazgo": its id, "voto": 1, -1 or 0}.
  // It replaces the vote of every stored finding with that id. Readers vote on their own record.
  servicio.rutaGuion('POST', 'corvalis/diagnosticos/:id/votos', (ctx) => {
    const { hallazgo, voto } = ctx.objeto();
    if (typeof hallazgo !== 'string') throw new ErrorServicio(422, 'Falta el hallazgo.');
    if (![1, -1, 0].includes(voto)) throw new ErrorServicio(422, 'Voto no válido.');
    const registro = registroDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
    const diagnostico = registro.diagnostico;
    if (!esObjeto(diagnostico) || String(diagnostico.id) !== ctx.parametros.id) throw noExiste();
    const hallazgos = esObjeto(diagnostico.resultado) ? diagnostico.resultado.hallazgos : null;
    for (const uno of Array.isArray(hallazgos) ? hallazgos : []) {
      if (esObjeto(uno) && uno.id === hallazgo) uno.voto = voto;
    }
    return { estado: 200, cuerpo: {} };
  });

  // A proposal of a message was dealt with: {"clave"} is appended to the message's
  // "datos"."resueltas", as many times as it is sent.
  servicio.rutaGuion('POST', 'corvalis/mensajes/:id/propuesta-resuelta', (ctx) => {
    const { clave } = ctx.objeto();
    if (typeof clave !== 'string') throw new ErrorServicio(422, 'Falta la clave.');
    const registro = registroDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
    const mensajes = Array.isArray(registro.mensajes) ? registro.mensajes : [];
    const mensaje = mensajes.find((uno) => esObjeto(uno) && String(uno.id) === ctx.parametros.id);
    if (!mensaje) throw noExiste();
    if (!esObjeto(mensaje.datos)) mensaje.datos = {};
    if (!Array.isArray(mensaje.datos.resueltas)) mensaje.datos.resueltas = [];
    mensaje.datos.resueltas.push(clave);
    return { estado: 200, cuerpo: {} };
  });

  // {"modo", "texto", "nivel", "seleccion"?, "escenaId"?, "estadisticas"?}: the user's message
  // (its passage in "datos"."seleccion") and an answer "pendiente".
  servicio.rutaGuion('POST', 'corvalis/mensajes', (ctx) => {
    const cuerpo = ctx.objeto();
    const registro = registroDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
    const sinConsentir = exigirConsentimiento(ctx, registro);
    if (sinConsentir) return sinConsentir;
    if (typeof cuerpo.texto !== 'string' || cuerpo.texto.trim() === '')
      throw new ErrorServicio(422, 'Falta el mensaje.');
    const mensaje = { contenido: cuerpo.texto };
    if (typeof cuerpo.modo === 'string') mensaje.modo = cuerpo.modo;
    if (typeof cuerpo.seleccion === 'string') mensaje.datos = { seleccion: cuerpo.seleccion };
    const ids = preguntar(registro, mensaje);
    responderDemostracion(ctx, ids, cuerpo.texto.trim());
    return { estado: 200, cuerpo: ids };
  });

  // {"tipo", "nivel", "renglones", "parcial"?, "escenaId"?, "indicaciones"?, "sobre"?}: the
  // user's request ("datos"."pedido": its title and the passage's text) and an answer "pendiente".
  servicio.rutaGuion('POST', 'corvalis/reescribir', (ctx) => {
    const cuerpo = ctx.objeto();
    const registro = registroDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
    const sinConsentir = exigirConsentimiento(ctx, registro);
    if (sinConsentir) return sinConsentir;
    if (typeof cuerpo.tipo !== 'string' || !Array.isArray(cuerpo.renglones))
      throw new ErrorServicio(422, 'Falta el pasaje.');
    const pasaje = cuerpo.renglones.map((renglon) => (typeof renglon?.texto === 'string' ? renglon.texto : '')).join('\n');
    const mensaje = {
      contenido: typeof cuerpo.indicaciones === 'string' ? cuerpo.indicaciones : '',
      modo: 'chat',
      datos: { pedido: { titulo: TITULOS_REESCRITURA[cuerpo.tipo] ?? cuerpo.tipo, pasaje } },
    };
    const ids = preguntar(registro, mensaje);
    responderDemostracion(ctx, ids, mensaje.datos.pedido.titulo);
    return { estado: 200, cuerpo: ids };
  });

  // {"nivel", "alcance": "completo" or "cambiadas", "estadisticas"}: an analysis starts
  // ("enCurso").
  servicio.rutaGuion('POST', 'corvalis/diagnosticar', (ctx) => {
    const cuerpo = ctx.objeto();
    const registro = registroDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
    const sinConsentir = exigirConsentimiento(ctx, registro);
    if (sinConsentir) return sinConsentir;
    if (cuerpo.alcance !== 'completo' && cuerpo.alcance !== 'cambiadas')
      throw new ErrorServicio(422, 'Alcance no válido.');
    // The record is the caller's own, so the analysis is "mio"; "leyendo" is the reading phase
    // the client names.
    registro.enCurso = {
      hechos: 0,
      total: 3,
      fase: 'leyendo',
      alcance: cuerpo.alcance,
      creado: new Date().toISOString(),
      mio: true,
      autor: ctx.usuario.nombre,
    };
    if (servicio.demoIa) analisisDemostracion.add(registro.enCurso);
    return { estado: 200, cuerpo: {} };
  });

  servicio.rutaGuion('GET', 'corvalis/conversaciones', (ctx) => {
    const lista = conversacionesDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
    const conversaciones = lista.map((resumen) => {
      const copia = { ...resumen };
      delete copia.mensajes;
      return copia;
    });
    return { estado: 200, cuerpo: { conversaciones } };
  });

  // A new conversation becomes the current one, with no messages.
  servicio.rutaGuion('POST', 'corvalis/conversaciones', (ctx) => {
    const registro = registroDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
    const lista = conversacionesDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
    const nueva = conversacionNueva(lista);
    lista.push(nueva);
    cambiarA(registro, lista, nueva);
    return { estado: 200, cuerpo: { id: nueva.id } };
  });

  servicio.rutaGuion('POST', 'corvalis/conversaciones/:id/abrir', (ctx) => {
    const registro = registroDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
    const lista = conversacionesDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
    const elegida = lista.find((resumen) => mismaConversacion(resumen, ctx.parametros.id));
    if (!elegida) throw noExiste();
    if (elegida.actual !== true) cambiarA(registro, lista, elegida);
    return { estado: 200, cuerpo: {} };
  });

  // Deleting the current conversation makes the last of the others current, or a new one when
  // none is left.
  servicio.rutaGuion('DELETE', 'corvalis/conversaciones/:id', (ctx) => {
    const registro = registroDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
    const lista = conversacionesDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
    const indice = lista.findIndex((resumen) => mismaConversacion(resumen, ctx.parametros.id));
    if (indice < 0) throw noExiste();
    const [borrada] = lista.splice(indice, 1);
    if (borrada.actual === true) {
      registro.mensajes = [];
      const siguiente = lista.length > 0 ? lista[lista.length - 1] : conversacionNueva(lista);
      if (!lista.includes(siguiente)) lista.push(siguiente);
      cambiarA(registro, lista, siguiente);
    }
    return { estado: 204 };
  });

  // The project sheet is the caller's record's "ficha". {"campo", "valor"}: the field takes the
  // value the writer gave, which comes neither from the script nor from a Quorix project, so the
  // field loses its origin. Answers the whole sheet's "datos" and "origen".
  servicio.rutaGuion(
    'PATCH',
    'corvalis/ficha',
    (ctx) => {
      const { campo, valor } = ctx.objeto();
      if (typeof campo !== 'string' || campo === '') throw new ErrorServicio(422, 'Falta el campo.');
      if (typeof valor !== 'string') throw new ErrorServicio(422, 'Falta el valor.');
      const registro = registroDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
      if (!esObjeto(registro.ficha)) registro.ficha = {};
      const ficha = registro.ficha;
      if (!esObjeto(ficha.datos)) ficha.datos = {};
      if (!esObjeto(ficha.origen)) ficha.origen = {};
      ficha.datos[campo] = valor;
      delete ficha.origen[campo];
      return { estado: 200, cuerpo: { datos: ficha.datos, origen: ficha.origen } };
    },
    { derecho: 'escribir' },
  );

  // {"tipo", "texto", "momentos": [{"titulo", "descripcion"}]}: only for a caller whose record's
  // "serie" says "puedeEditarBiblia" true. Every moment's title is saved but those the test table
  // lists as missing; a save without moments saves its text under the entry's name.
  const ENTRADAS_BIBLIA = { arco: 'Arco de la temporada', premisa: 'Logline de la serie' };
  servicio.rutaGuion('POST', 'corvalis/biblia', (ctx) => {
    const { tipo, texto, momentos } = ctx.objeto();
    const registro = registroDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
    if (!esObjeto(registro.serie) || registro.serie.puedeEditarBiblia !== true) throw sinPermiso();
    if (typeof tipo !== 'string' || typeof texto !== 'string' || !Array.isArray(momentos) || !momentos.every(esObjeto))
      throw new ErrorServicio(422, 'Faltan el tipo, el texto o los momentos.');
    const faltantes = ctx.almacen.corvalisBibliaFaltan.get(ctx.guion.codigo) ?? [];
    const titulos = momentos.map((momento) => momento.titulo).filter((titulo) => typeof titulo === 'string');
    if (momentos.length === 0) {
      return { estado: 200, cuerpo: { guardados: [ENTRADAS_BIBLIA[tipo] ?? tipo], faltan: [] } };
    }
    return {
      estado: 200,
      cuerpo: {
        guardados: titulos.filter((titulo) => !faltantes.includes(titulo)),
        faltan: titulos.filter((titulo) => faltantes.includes(titulo)),
      },
    };
  });

  // {"momentos": [object], "titulo"}: a new outline in Brivane; the first one made from a script is
  // linked to it.
  servicio.rutaGuion('POST', 'corvalis/brivane', (ctx) => {
    const { momentos, titulo } = ctx.objeto();
    if (!Array.isArray(momentos) || !momentos.every(esObjeto) || typeof titulo !== 'string')
      throw new ErrorServicio(422, 'Faltan los momentos o el título.');
    const codigo = ctx.guion.codigo;
    if (!ctx.almacen.corvalisBrivane.has(codigo)) ctx.almacen.corvalisBrivane.set(codigo, []);
    const lista = ctx.almacen.corvalisBrivane.get(codigo);
    const id = ctx.almacen.corvalisSiguienteId++;
    const vinculado = lista.length === 0;
    lista.push({ id, titulo, momentos, vinculado, usuario: ctx.usuario.id });
    return { estado: 200, cuerpo: { id, url: `${servicio.base}brivane/${id}/tramavista`, vinculado } };
  });

  // {"titulo", "logline", "sinopsis"}: the script's Quorix project is made the first time, with that
  // title; later its logline and synopsis change and its title stays. The caller's record knows
  // it as "proyectoQuorix".
  servicio.rutaGuion(
    'POST',
    'corvalis/proyecto',
    (ctx) => {
      const { titulo, logline, sinopsis } = ctx.objeto();
      if (typeof titulo !== 'string' || typeof logline !== 'string' || typeof sinopsis !== 'string')
        throw new ErrorServicio(422, 'Faltan el título, la logline o la sinopsis.');
      const codigo = ctx.guion.codigo;
      let proyecto = ctx.almacen.corvalisProyectos.get(codigo);
      const creado = !proyecto;
      if (creado) {
        proyecto = { id: ctx.almacen.corvalisSiguienteId++, titulo };
        ctx.almacen.corvalisProyectos.set(codigo, proyecto);
      }
      proyecto.logline = logline;
      proyecto.sinopsis = sinopsis;
      const registro = registroDe(ctx.almacen, codigo, ctx.usuario.id);
      registro.proyectoQuorix = { titulo: proyecto.titulo, puedeEditar: true };
      return {
        estado: 200,
        cuerpo: { titulo: proyecto.titulo, url: `${servicio.base}quorix/proyectos/${proyecto.id}`, creado },
      };
    },
    { derecho: 'escribir' },
  );

  // Memories are the user's, kept by scope: "general" for every script, "serie" for the scripts of
  // one series (named by the record's "serie"."id", a series of its own without one), "guion" for
  // one script. Each script's record lists those that apply to it; every change rewrites the lists
  // of all the user's records.
  const serieDe = (registro, codigo) => {
    if (!esObjeto(registro.serie)) return null;
    return 'id' in registro.serie ? JSON.stringify(registro.serie.id) : `guion:${codigo}`;
  };
  const memoriasDe = (almacen, usuario) => {
    if (!almacen.corvalisMemorias.has(usuario)) almacen.corvalisMemorias.set(usuario, []);
    return almacen.corvalisMemorias.get(usuario);
  };
  const memoriasQueAplican = (almacen, codigo, usuario) => {
    const serie = serieDe(registroDe(almacen, codigo, usuario), codigo);
    return memoriasDe(almacen, usuario)
      .filter(
        (memoria) =>
          memoria.alcance === 'general' ||
          (memoria.alcance === 'serie' && serie !== null && memoria.serie === serie) ||
          (memoria.alcance === 'guion' && memoria.guion === codigo),
      )
      .map(({ id, texto, alcance }) => ({ id, texto, alcance }));
  };
  const refrescarMemorias = (almacen, usuario) => {
    for (const [codigo, registros] of almacen.corvalis) {
      if (registros.has(usuario)) registros.get(usuario).memorias = memoriasQueAplican(almacen, codigo, usuario);
    }
  };
  // A memory saved from script `codigo` of `usuario`: {"texto", "alcance", "id"?}. With an id it
  // replaces that memory of the user's; the scope ties it to the script or its series.
  const guardarMemoria = (almacen, codigo, usuario, { texto, alcance, id }) => {
    if (typeof texto !== 'string' || texto.trim() === '') throw new ErrorServicio(422, 'Falta el texto.');
    if (!['general', 'serie', 'guion'].includes(alcance)) throw new ErrorServicio(422, 'Alcance no válido.');
    if (id !== undefined && !Number.isInteger(id)) throw new ErrorServicio(422, 'Id no válido.');
    const serie = serieDe(registroDe(almacen, codigo, usuario), codigo);
    if (alcance === 'serie' && serie === null) throw new ErrorServicio(422, 'Este guion no es de una serie.');
    const lista = memoriasDe(almacen, usuario);
    let memoria = id === undefined ? null : lista.find((una) => una.id === id);
    if (id !== undefined && !memoria) throw noExiste();
    if (!memoria) {
      memoria = { id: almacen.corvalisSiguienteMemoria++ };
      lista.push(memoria);
    }
    Object.assign(memoria, { texto, alcance });
    delete memoria.serie;
    delete memoria.guion;
    if (alcance === 'serie') memoria.serie = serie;
    if (alcance === 'guion') memoria.guion = codigo;
    refrescarMemorias(almacen, usuario);
  };

  // Readers too keep memories: they are the user's, not the script's.
  servicio.rutaGuion('POST', 'corvalis/memorias', (ctx) => {
    guardarMemoria(ctx.almacen, ctx.guion.codigo, ctx.usuario.id, ctx.objeto());
    return { estado: 200, cuerpo: { memorias: memoriasQueAplican(ctx.almacen, ctx.guion.codigo, ctx.usuario.id) } };
  });

  servicio.rutaGuion('DELETE', 'corvalis/memorias/:id', (ctx) => {
    const lista = memoriasDe(ctx.almacen, ctx.usuario.id);
    const indice = lista.findIndex((memoria) => String(memoria.id) === ctx.parametros.id);
    if (indice < 0) throw noExiste();
    lista.splice(indice, 1);
    refrescarMemorias(ctx.almacen, ctx.usuario.id);
    return { estado: 200, cuerpo: { memorias: memoriasQueAplican(ctx.almacen, ctx.guion.codigo, ctx.usuario.id) } };
  });

  // {"codigo", "usuario"? (the script's owner when missing), "registro"}: merges the record's
  // top-level keys into what that user's GET answers; a null value removes its key. Answers the
  // record as it is now.
  servicio.gancho('POST', 'corvalis', (ctx) => {
    const { codigo, usuario, registro } = ctx.objeto();
    if (typeof codigo !== 'string') throw new ErrorServicio(422, 'Falta el código.');
    if (!esObjeto(registro)) throw new ErrorServicio(422, 'Falta el registro.');
    const guion = ctx.almacen.guiones.get(codigo);
    if (!guion) throw noExiste();
    const quien = usuario === undefined ? guion.dueno : usuario;
    if (!Number.isInteger(quien)) throw new ErrorServicio(422, 'Usuario no válido.');
    const actual = registroDe(ctx.almacen, codigo, quien);
    for (const [clave, valor] of Object.entries(registro)) {
      if (valor === null) delete actual[clave];
      else actual[clave] = valor;
    }
    return { estado: 200, cuerpo: actual };
  });

  // {"codigo", "usuario"?, "memorias": [{"texto", "alcance", "id"?}]}: saves each as that user
  // (the script's owner when missing) would from that script. Answers the list that applies to it.
  servicio.gancho('POST', 'corvalis/memorias', (ctx) => {
    const { codigo, usuario, memorias } = ctx.objeto();
    if (typeof codigo !== 'string') throw new ErrorServicio(422, 'Falta el código.');
    if (!Array.isArray(memorias) || !memorias.every(esObjeto)) throw new ErrorServicio(422, 'Faltan las memorias.');
    const guion = ctx.almacen.guiones.get(codigo);
    if (!guion) throw noExiste();
    const quien = usuario === undefined ? guion.dueno : usuario;
    if (!Number.isInteger(quien)) throw new ErrorServicio(422, 'Usuario no válido.');
    for (const memoria of memorias) guardarMemoria(ctx.almacen, codigo, quien, memoria);
    return { estado: 200, cuerpo: { memorias: memoriasQueAplican(ctx.almacen, codigo, quien) } };
  });

  // {"codigo", "faltan": [text]}: the episode titles that the series' bible of that script has no
  // episode for, from now on.
  servicio.gancho('POST', 'corvalis/biblia', (ctx) => {
    const { codigo, faltan } = ctx.objeto();
    if (typeof codigo !== 'string') throw new ErrorServicio(422, 'Falta el código.');
    if (!Array.isArray(faltan) || !faltan.every((titulo) => typeof titulo === 'string'))
      throw new ErrorServicio(422, 'Faltan los episodios.');
    if (!ctx.almacen.guiones.get(codigo)) throw noExiste();
    ctx.almacen.corvalisBibliaFaltan.set(codigo, [...faltan]);
    return { estado: 200, cuerpo: {} };
  });

  // {"codigo", "usuario"?, "conversaciones"}: replaces that user's conversation summaries as
  // given (a summary's "mensajes" stays out of the list). The record's messages stay as they are.
  servicio.gancho('POST', 'corvalis/conversaciones', (ctx) => {
    const { codigo, usuario, conversaciones } = ctx.objeto();
    if (typeof codigo !== 'string') throw new ErrorServicio(422, 'Falta el código.');
    if (!Array.isArray(conversaciones) || !conversaciones.every(esObjeto))
      throw new ErrorServicio(422, 'Faltan las conversaciones.');
    const guion = ctx.almacen.guiones.get(codigo);
    if (!guion) throw noExiste();
    const quien = usuario === undefined ? guion.dueno : usuario;
    if (!Number.isInteger(quien)) throw new ErrorServicio(422, 'Usuario no válido.');
    ctx.almacen.corvalisConversaciones.set(`${codigo}/${quien}`, conversaciones.map((c) => ({ ...c })));
    return { estado: 200, cuerpo: {} };
  });

  // The consultant writes `respuesta`, a pending answer of user `quien` about script `codigo`: its
  // pieces go out as "corvalis" events on the user's private channel, numbered from 1 (after
  // "reinicioTras" pieces, a "reinicio" and the numbering starts over), then the answer is stored
  // as "listo" with the text `final`, then "listo" goes out. `pausa` waits between pieces.
  const escribir = async ({ codigo, quien, respuesta, trozos, reinicioTras, final, pausa }) => {
    const canal = `private-App.Models.User.${quien}`;
    const evento = (datos) => ({ guionId: codigo, mensajeId: respuesta.id, ...datos });
    const publicar = (datos) => servicio.tiempoReal.publicar(canal, 'corvalis', evento(datos));
    let seq = 0;
    for (let i = 0; i < trozos.length; i++) {
      if (pausa) await pausa();
      await publicar({ tipo: 'texto', seq: ++seq, texto: trozos[i] });
      if (reinicioTras === i + 1) {
        await publicar({ tipo: 'reinicio' });
        seq = 0;
      }
    }
    respuesta.estado = 'listo';
    respuesta.contenido = final;
    await publicar({ tipo: 'listo' });
  };

  // {"codigo", "usuario"?, "trozos": [text], "reinicioTras"?, "final"}: the consultant writes the
  // last pending answer of that user (the script's owner when missing), as `escribir` says.
  // Answers {"mensajeId"}; 422 without a pending answer.
  servicio.gancho('POST', 'corvalis/respuesta', async (ctx) => {
    const { codigo, usuario, trozos, reinicioTras, final } = ctx.objeto();
    if (typeof codigo !== 'string') throw new ErrorServicio(422, 'Falta el código.');
    if (!Array.isArray(trozos) || !trozos.every((trozo) => typeof trozo === 'string'))
      throw new ErrorServicio(422, 'Faltan los trozos.');
    if (typeof final !== 'string') throw new ErrorServicio(422, 'Falta el texto final.');
    const guion = ctx.almacen.guiones.get(codigo);
    if (!guion) throw noExiste();
    const quien = usuario === undefined ? guion.dueno : usuario;
    if (!Number.isInteger(quien)) throw new ErrorServicio(422, 'Usuario no válido.');
    const mensajes = registroDe(ctx.almacen, codigo, quien).mensajes ?? [];
    const respuesta = [...mensajes]
      .reverse()
      .find((mensaje) => mensaje?.rol === 'corvalis' && mensaje?.estado === 'pendiente');
    if (!respuesta) throw new ErrorServicio(422, 'No hay una respuesta pendiente.');
    await escribir({ codigo, quien, respuesta, trozos, reinicioTras, final });
    return { estado: 200, cuerpo: { mensajeId: respuesta.id } };
  });

  // With --demo-ia the consultant answers by itself: a short text that says it is a
  // demonstration, streamed in a few pieces once the request has been answered, so that a person
  // sees the answer arrive as the real one would. It never pretends to have read the script.
  const responderDemostracion = (ctx, ids, pregunta) => {
    if (!servicio.demoIa) return;
    const { almacen } = ctx;
    const codigo = ctx.guion.codigo;
    const quien = ctx.usuario.id;
    const trozos = [
      'Respuesta de demostración del servicio local: ',
      'aquí no hay ninguna IA. ',
      `Con el servicio real, Nexvia respondería a «${pregunta}» `,
      'leyendo tu guion.',
    ];
    const pausa = () => new Promise((resolver) => setTimeout(resolver, 400));
    setTimeout(() => {
      // A reset in between leaves nothing to answer.
      if (servicio.almacen !== almacen) return;
      const registro = registroDe(almacen, codigo, quien);
      const respuesta = (registro.mensajes ?? []).find((mensaje) => mensaje?.id === ids.respuesta);
      if (!respuesta || respuesta.estado !== 'pendiente') return;
      escribir({ codigo, quien, respuesta, trozos, final: trozos.join(''), pausa }).catch(() => {});
    }, 600);
  };
}

module.exports = { registrar };
