// The page address's parameters, read once at load; each empty when missing.
export interface PageParams {
  ws: string;
  room: string;
  srv: string;
  token: string;
}

export const pageParams: PageParams = { ws: '', room: '', srv: '', token: '' };

export function readPageParams(search: string): PageParams {
  const q = new URLSearchParams(search);
  return { ws: q.get('ws') ?? '', room: q.get('room') ?? '', srv: q.get('srv') ?? '', token: q.get('token') ?? '' };
}

export function loadPageParams(): void {
  Object.assign(pageParams, readPageParams(typeof location !== 'undefined' ? location.search : ''));
}
