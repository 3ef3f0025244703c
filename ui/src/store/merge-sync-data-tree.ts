// Where a merge may put a note. Kelvo's notes form a tree of two levels, projects and their details;
// a note put anywhere else (under itself, under a detail, in a ring, under a note that is not there)
// falls out of every list, though search still finds it.
//
// What counts is the tree after the merge, whatever order the file lists its notes in. A project here
// stays a project: Kelvo never moves one under another, and its details would fall a level deeper. So
// a note is a project after the merge exactly when the file makes it one or it is one here, and each
// placement can be judged on its own, without following chains of placements through the file.

/**
 * The notes whose placement leaves a note outside the tree. `placements` holds the parent of each
 * note's winning copy (null: a project); `isProjectHere` tells the projects of this database as the
 * file's deletions have left it.
 */
export function placedOutsideTree(
  placements: ReadonlyMap<string, string | null>,
  isProjectHere: (id: string) => boolean,
): Set<string> {
  const outside = new Set<string>();
  for (const [id, parentId] of placements) {
    if (parentId === null) continue;
    const underProject = placements.get(parentId) === null || isProjectHere(parentId);
    if (parentId === id || isProjectHere(id) || !underProject) outside.add(id);
  }
  return outside;
}
