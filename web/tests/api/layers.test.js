// @vitest-environment node
// The api layer reads top-down: no module of web/api reaches itself again through its imports.
import { describe, expect, it } from 'vitest';
import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const folder = fileURLToPath(new URL('../../api/', import.meta.url));

function importsOf(file) {
  const text = readFileSync(path.join(folder, file), 'utf8');
  const names = [...text.matchAll(/^\s*(?:import|export)\b[^'"]*?from\s+['"]([^'"]+)['"]/gm)];
  return names
    .map(([, spec]) => spec.replace(/^@\/api\//, './'))
    .filter((spec) => spec.startsWith('./'))
    .map((spec) => spec.slice(2));
}

describe('web/api imports', () => {
  it('form no circle', () => {
    const files = readdirSync(folder).filter((f) => f.endsWith('.js'));
    const graph = Object.fromEntries(files.map((f) => [f, importsOf(f)]));
    const circles = [];
    const visit = (file, trail) => {
      if (trail.includes(file)) {
        circles.push([...trail.slice(trail.indexOf(file)), file].join(' → '));
        return;
      }
      for (const next of graph[file] || []) visit(next, [...trail, file]);
    };
    files.forEach((f) => visit(f, []));
    expect(graph['apiClient.js']).toContain('hooks.js');
    expect(circles).toEqual([]);
  });
});
