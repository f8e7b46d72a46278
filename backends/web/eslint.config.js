// The lint of the page's JavaScript (scripts/check-format.sh runs it): ESLint's recommended
// rules, no error dropped by an empty handler, and no promise chain left without a catch.
import js from '@eslint/js';
import globals from 'globals';
import promise from 'eslint-plugin-promise';

// What Emscripten's output gives the code around the program, pre-js files and libraries.
const emscripten = Object.fromEntries(
  [
    'Module',
    'FS',
    'MEMFS',
    'PATH',
    'err',
    'addRunDependency',
    'removeRunDependency',
    'Asyncify',
    'mergeInto',
    'LibraryManager',
    'SignalBrowser',
    'HEAPU8',
    'UTF8ToString',
    'stringToUTF8',
    '_malloc',
    '_free',
    '_signal_message_list',
    '_signal_import_message',
  ].map((name) => [name, 'writable']),
);

const noEmptyHandler = {
  selector:
    'CallExpression[callee.property.name=/^(then|catch)$/] > ' +
    'FunctionExpression[body.body.length=0], ' +
    'CallExpression[callee.property.name=/^(then|catch)$/] > ' +
    'ArrowFunctionExpression[body.type="BlockStatement"][body.body.length=0]',
  message: 'an empty handler drops the error: report it or say why it does not matter',
};

export default [
  { ignores: ['node_modules/'] },
  js.configs.recommended,
  {
    plugins: { promise },
    rules: {
      'no-restricted-syntax': ['error', noEmptyHandler],
      'no-unused-vars': ['error', { args: 'none' }],
      'promise/catch-or-return': ['error', { allowFinally: true, allowThen: true }],
    },
  },
  {
    files: ['*.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser, Module: 'writable' } },
  },
  {
    files: ['*_pre.js', 'library_*.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser, ...emscripten } },
  },
  {
    files: ['tests/**/*.mjs', 'eslint.config.js'],
    languageOptions: {
      sourceType: 'module',
      // A test's page.evaluate bodies run on the page, where the program's Module is.
      globals: { ...globals.node, ...globals.browser, Module: 'readonly', seenLines: 'writable' },
    },
  },
];
