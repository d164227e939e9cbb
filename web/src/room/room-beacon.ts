/** A room as the LAN beacon and `start_host_room` describe it. */
export interface RoomBeacon {
  roomId: string;
  hostName: string;
  wsUrl: string;
  webUrl: string;
  locked: boolean;
  playerCount: number;
}
