import { describe, expect, test } from 'vitest';
import { initialRoomState } from '../../../web/src/room/types';
import { platformClass } from '../../../web/src/shell/platform';
import { readPageParams } from '../../../web/src/shell/page-params';
import { seatingOf } from '../../../web/src/games/view-context';
import { escapeHtml } from '../../../web/src/shell/escape';

const host = { id: 'p_host00', name: 'h', isHost: true };
const guest = { id: 'p_guest0', name: 'g', isHost: false };

describe('viewContext', () => {
  test.each([
    ['host page', 'p_host00', true, guest, 'team-red-text', 'team-blue-text', '蓝方'],
    ['guest page', 'p_guest0', false, host, 'team-blue-text', 'team-red-text', '红方'],
  ])('%s', (_case, me, isHost, opponent, mine, theirs, tag) => {
    const st = { ...initialRoomState(), players: [host, guest] };
    expect(seatingOf(st, me, isHost)).toEqual({ st, opponent, myTeamClass: mine, oppTeamClass: theirs, oppRoleTag: tag });
  });

  test('no opponent while alone', () => {
    expect(seatingOf({ ...initialRoomState(), players: [host] }, 'p_host00', true).opponent).toBeNull();
  });
});

describe('page start-up values', () => {
  test.each([
    ['Mozilla/5.0 (Linux; ANDROID 14)', 'is-android'],
    ['iPhone Android', 'is-android'],
    ['Mozilla/5.0 (iPod touch)', 'is-ios'],
    ['Mozilla/5.0 (Windows NT 10.0)', ''],
  ])('platform class of %s', (ua, cls) => {
    expect(platformClass(ua)).toBe(cls);
  });

  test.each([
    ['', { ws: '', room: '', srv: '', token: '' }],
    ['?ws=ws://10.0.0.2:9527', { ws: 'ws://10.0.0.2:9527', room: '', srv: '', token: '' }],
    ['?room=88&srv=wss%3A%2F%2Fr.example&token=a+b&room=99', { ws: '', room: '88', srv: 'wss://r.example', token: 'a b' }],
  ])('page parameters of "%s"', (search, params) => {
    expect(readPageParams(search)).toEqual(params);
  });

  test('escapeHtml covers the five characters', () => {
    expect(escapeHtml(`<a href="x" title='y'>&</a>`)).toBe('&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;&lt;/a&gt;');
    expect(escapeHtml(null)).toBe('');
    expect(escapeHtml(42)).toBe('42');
  });
});
