// The extension's task provider, run against a stand-in for VS Code's API
// over folders made here: one task for each New.asm (and *.New.asm) of each
// workspace folder, none in node_modules, each running the program of the
// setting in the workspace folder with the source's path (none for the
// folder's own New.asm), the simulateur problem matcher attached; and the
// tasks of tasks.json resolved from their definition.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import Module, { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

import { dossierExtension, manifeste } from './commun.mjs';

const TYPE = manifeste.contributes.taskDefinitions[0].type;
const MATCHER = `$${manifeste.contributes.problemMatchers[0].name}`;
const REGLAGES = manifeste.contributes.configuration.properties;

// A glob of VS Code's (**, *, ?, {a,b}) as a regular expression over a path
// with forward slashes.
function globEnRegex(glob) {
  let re = '';
  for (let i = 0; i < glob.length; i++) {
    const c = glob[i];
    if (glob.startsWith('**/', i)) {
      re += '(?:.*/)?';
      i += 2;
    } else if (glob.startsWith('/**', i) && i + 3 === glob.length) {
      re += '(?:/.*)?';
      i += 2;
    } else if (c === '*') {
      re += '[^/]*';
    } else if (c === '?') {
      re += '[^/]';
    } else if (c === '{') {
      re += '(?:';
    } else if (c === '}') {
      re += ')';
    } else if (c === ',') {
      re += '|';
    } else {
      re += c.replace(/[.+^$()|[\]\\]/g, '\\$&');
    }
  }
  return new RegExp(`^${re}$`);
}

function fichiersSous(dossier) {
  return fs.readdirSync(dossier, { recursive: true })
    .filter((f) => fs.statSync(path.join(dossier, f)).isFile())
    .map((f) => f.split(path.sep).join('/'));
}

// The settings of each folder, by its path; only the manifest's settings
// may be read.
const reglages = new Map();
const fournisseurs = new Map();

const vscode = {
  TaskRevealKind: { Always: 1, Silent: 2, Never: 3 },
  TaskPanelKind: { Shared: 1, Dedicated: 2, New: 3 },
  TaskScope: { Global: 1, Workspace: 2 },
  RelativePattern: class {
    constructor(base, pattern) {
      Object.assign(this, { base, pattern });
    }
  },
  ProcessExecution: class {
    constructor(process, args, options) {
      Object.assign(this, { process, args, options });
    }
  },
  Task: class {
    constructor(definition, scope, name, source, execution, problemMatchers) {
      Object.assign(this, { definition, scope, name, source, execution, problemMatchers });
    }
  },
  workspace: {
    workspaceFolders: [],
    getConfiguration(section, uri) {
      return {
        get(cle) {
          const nom = `${section}.${cle}`;
          assert.ok(nom in REGLAGES, `${nom} is not a setting of the manifest`);
          return reglages.get(uri.fsPath)?.[nom];
        },
      };
    },
    async findFiles(motif, exclus, auPlus) {
      const base = motif.base.uri.fsPath;
      const pris = globEnRegex(motif.pattern);
      const laisses = globEnRegex(exclus);
      return fichiersSous(base)
        .filter((f) => pris.test(f) && !laisses.test(f))
        .slice(0, auPlus)
        .map((f) => ({ fsPath: path.join(base, ...f.split('/')) }));
    },
  },
  tasks: {
    registerTaskProvider(type, fournisseur) {
      fournisseurs.set(type, fournisseur);
      return { dispose() {} };
    },
  },
};

let travail;
let dossierA;
let dossierB;
const abonnements = [];

before(() => {
  travail = fs.mkdtempSync(path.join(os.tmpdir(), 'taches-'));
  const creer = (...chemin) => {
    fs.mkdirSync(path.join(travail, ...chemin.slice(0, -1)), { recursive: true });
    fs.writeFileSync(path.join(travail, ...chemin), 'PROG\nSTOP 0\n');
  };
  creer('a', 'New.asm');
  creer('a', 'tp', 'un', 'New.asm');
  creer('a', 'tp1.New.asm');
  creer('a', 'autre.asm');
  creer('a', 'New.asm.bak');
  creer('a', 'node_modules', 'x', 'New.asm');
  creer('b', 'exercices', 'New.asm');
  dossierA = { name: 'a', index: 0, uri: { fsPath: path.join(travail, 'a') } };
  dossierB = { name: 'b', index: 1, uri: { fsPath: path.join(travail, 'b') } };
  vscode.workspace.workspaceFolders = [dossierA, dossierB];
  reglages.set(dossierB.uri.fsPath, { 'simulateur.path': 'build/dev/simulateur' });

  const chargerOriginal = Module._load;
  Module._load = function (demande, ...reste) {
    return demande === 'vscode' ? vscode : chargerOriginal.call(this, demande, ...reste);
  };
  try {
    const exiger = createRequire(path.join(dossierExtension, 'package.json'));
    exiger(path.resolve(dossierExtension, manifeste.main)).activate({ subscriptions: abonnements });
  } finally {
    Module._load = chargerOriginal;
  }
});

after(() => fs.rmSync(travail, { recursive: true, force: true }));

// What a task runs, and how, beside its name and folder.
function resume(tache) {
  return {
    dossier: tache.scope.name,
    nom: tache.name,
    definition: tache.definition,
    programme: tache.execution.process,
    arguments: tache.execution.args,
    dossierCourant: tache.execution.options.cwd,
    matchers: tache.problemMatchers,
    source: tache.source,
  };
}

const simulateurDeB = () => path.join(dossierB.uri.fsPath, 'build', 'dev', 'simulateur');

test('the provider is registered for the task type of the manifest, which activates it', () => {
  assert.ok(fournisseurs.has(TYPE));
  assert.equal(abonnements.length, 1);
  assert.ok(manifeste.activationEvents.includes(`onTaskType:${TYPE}`));
});

test('one task for each source of each folder, run from the folder', async () => {
  const taches = await fournisseurs.get(TYPE).provideTasks();
  const commun = { matchers: [MATCHER], source: TYPE };
  const a = { dossier: 'a', programme: 'simulateur', dossierCourant: dossierA.uri.fsPath, ...commun };
  const b = { dossier: 'b', programme: simulateurDeB(), dossierCourant: dossierB.uri.fsPath, ...commun };
  assert.deepEqual(taches.map(resume), [
    { ...a, nom: 'New.asm', definition: { type: TYPE }, arguments: [] },
    { ...a, nom: 'tp/un/New.asm', definition: { type: TYPE, source: 'tp/un/New.asm' }, arguments: ['tp/un/New.asm'] },
    { ...a, nom: 'tp1.New.asm', definition: { type: TYPE, source: 'tp1.New.asm' }, arguments: ['tp1.New.asm'] },
    { ...b, nom: 'exercices/New.asm', definition: { type: TYPE, source: 'exercices/New.asm' },
      arguments: ['exercices/New.asm'] },
  ]);
  for (const tache of taches) {
    assert.equal(tache.presentationOptions.reveal, vscode.TaskRevealKind.Always);
    assert.equal(tache.presentationOptions.focus, true, 'the terminal takes the keys of the run');
  }
});

// A task of tasks.json, its definition, its folder's settings: the program
// and the arguments of its run, or undefined for a task that is not one.
const RESOLUTIONS = [
  ['the folder\'s New.asm', { type: TYPE }, () => dossierA, { programme: 'simulateur', arguments: [] }],
  ['New.asm named', { type: TYPE, source: 'New.asm' }, () => dossierA, { programme: 'simulateur', arguments: [] }],
  ['another source', { type: TYPE, source: 'tp/deux/New.asm' }, () => dossierB,
    { programme: simulateurDeB(), arguments: ['tp/deux/New.asm'] }],
  ['an absolute program', { type: TYPE }, () => ({ ...dossierA, name: 'c', uri: { fsPath: '/c' } }),
    { programme: '/opt/simulateur/bin/simulateur', arguments: [] }, '/opt/simulateur/bin/simulateur'],
  ['a program on PATH by another name', { type: TYPE, source: 'x.New.asm' },
    () => ({ ...dossierA, name: 'd', uri: { fsPath: '/d' } }),
    { programme: 'simulateur-1.7', arguments: ['x.New.asm'] }, 'simulateur-1.7'],
  ['a task of another type', { type: 'shell' }, () => dossierA, undefined],
  ['a task of the whole workspace', { type: TYPE }, () => vscode.TaskScope.Workspace, undefined],
];

for (const [nom, definition, dossier, attendu, programme] of RESOLUTIONS) {
  test(`resolving ${nom}`, () => {
    const portee = dossier();
    if (programme) {
      reglages.set(portee.uri.fsPath, { 'simulateur.path': programme });
    }
    const tache = new vscode.Task(definition, portee, 'tasks.json', 'Workspace', undefined, []);
    const resolue = fournisseurs.get(TYPE).resolveTask(tache);
    if (attendu === undefined) {
      assert.equal(resolue, undefined);
      return;
    }
    assert.equal(resolue.definition, definition, 'the resolved task keeps the definition given');
    assert.equal(resolue.scope, portee);
    assert.deepEqual(
      { programme: resolue.execution.process, arguments: resolue.execution.args },
      attendu);
    assert.equal(resolue.execution.options.cwd, portee.uri.fsPath);
    assert.deepEqual(resolue.problemMatchers, [MATCHER]);
  });
}
